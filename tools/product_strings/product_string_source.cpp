#include "product_strings/product_string_source.h"

#include <map>

#include "errors/utf8.h"

namespace ProductStrings {
namespace {

using SourceCompiler::Trimmed;

constexpr char kBlanks[] = " \t";
constexpr char kSeparators[] = "=\t";

// Names are looked up by the plug-in as narrow ASCII keys.
bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '-';
}

bool IsValidName(const std::string& name) {
  for (char c : name) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

bool HoldsSurrogate(const Common::WideString& text) {
  for (Common::WideChar unit : text) {
    if (unit >= 0xD800 && unit <= 0xDFFF) return true;
  }
  return false;
}

// The library's UTF-8 form has at most three bytes per unit, so four-byte sequences (characters
// above U+FFFF) are refused with their own message rather than as a generic fault.
bool HoldsFourByteLead(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xF0 && byte <= 0xF4) return true;
  }
  return false;
}

// Checks `utf8` and converts it; on failure says why in `message`.
bool ConvertValue(const std::string& utf8, Common::WideString& value, std::string& message) {
  // Encoded surrogates pass the library's decoder but are not UTF-8.
  if (Common::Utf8ToWide(value, utf8.data(), utf8.size()) && !HoldsSurrogate(value)) return true;
  message = HoldsFourByteLead(utf8) ? "value holds a character above U+FFFF, which is not supported"
                                    : "value is not valid UTF-8";
  return false;
}

class SourceParser {
 public:
  SourceParser(std::vector<ProductString>& strings, SourceError& error)
      : strings_(strings), error_(error) {}

  bool ParseLine(const std::string& line, std::size_t number) {
    const std::size_t start = line.find_first_not_of(kBlanks);
    if (start == std::string::npos || line[start] == '#') return true;

    const std::size_t separator = line.find_first_of(kSeparators, start);
    if (separator == std::string::npos) {
      return Fail(number, "no '=' or tab between name and value");
    }
    const std::string name = Trimmed(line.substr(start, separator - start));
    if (name.empty()) return Fail(number, "empty name");
    if (!IsValidName(name)) {
      return Fail(number, "name \"" + name +
                              "\" holds a character other than ASCII letters, digits, '_', '.' "
                              "and '-'");
    }
    const auto [known, added] = lines_.emplace(name, number);
    if (!added) {
      return Fail(number, "duplicate name \"" + name + "\", first defined on line " +
                              std::to_string(known->second));
    }

    ProductString entry{name, {}};
    std::string message;
    if (!ConvertValue(Trimmed(line.substr(separator + 1)), entry.value, message)) {
      return Fail(number, message);
    }
    strings_.push_back(std::move(entry));
    return true;
  }

  bool Finish() {
    if (strings_.empty()) return Fail(0, "the source holds no product strings");
    return true;
  }

 private:
  bool Fail(std::size_t line, std::string message) {
    error_.line = line;
    error_.message = std::move(message);
    return false;
  }

  std::vector<ProductString>& strings_;
  SourceError& error_;
  std::map<std::string, std::size_t> lines_;  // name -> line of its definition
};

}  // namespace

bool ParseSource(const std::string& source, std::vector<ProductString>& strings,
                 SourceError& error) {
  strings.clear();
  SourceParser parser(strings, error);
  const auto parseLine = [&parser](const std::string& line, std::size_t number) {
    return parser.ParseLine(line, number);
  };
  return SourceCompiler::ForEachSourceLine(source, error, parseLine) && parser.Finish();
}

}  // namespace ProductStrings
