#include "message_catalog/catalog_source.h"

#include <cstddef>
#include <cstdint>

#include "errors/catalog.h"

namespace MessageCatalog {
namespace {

using Common::WideChar;
using Common::WideString;

constexpr char kBlanks[] = " \t";
constexpr char kEscapeList[] = "the escapes are \\s, \\t, \\n, \\\\, \\uXXXX and \\e";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One character of strict UTF-8 at `utf8[at]` (no overlong forms, no encoded surrogates,
// nothing above U+10FFFF), appended as UTF-16: characters above U+FFFF become a surrogate pair.
// Advances `at` past it; false when the bytes there are not UTF-8.
bool DecodeCharacter(const std::string& utf8, std::size_t& at, WideString& out) {
  const auto lead = static_cast<unsigned char>(utf8[at]);
  std::size_t length;
  char32_t character;
  char32_t smallest;
  if (lead < 0x80) {
    length = 1, character = lead, smallest = 0;
  } else if (lead >= 0xC0 && lead < 0xE0) {
    length = 2, character = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3, character = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead < 0xF8) {
    length = 4, character = lead & 0x07, smallest = 0x10000;
  } else {
    return false;
  }
  if (utf8.size() - at < length) return false;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(utf8[at + i]);
    if ((byte & 0xC0) != 0x80) return false;
    character = character << 6 | (byte & 0x3F);
  }
  if (character < smallest || character > 0x10FFFF ||
      (character >= 0xD800 && character <= 0xDFFF)) {
    return false;
  }
  if (character >= 0x10000) {
    character -= 0x10000;
    out.push_back(static_cast<WideChar>(0xD800 + (character >> 10)));
    out.push_back(static_cast<WideChar>(0xDC00 + (character & 0x3FF)));
  } else {
    out.push_back(static_cast<WideChar>(character));
  }
  at += length;
  return true;
}

struct CharacterEscape {
  char letter;  // after the backslash
  char character;
};

// Texts are trimmed and editors drop spaces at the end of a line: \s keeps a space at either end.
constexpr CharacterEscape kCharacterEscapes[] = {
    {'s', ' '}, {'t', '\t'}, {'n', '\n'}, {'\\', '\\'}};

// "\uXXXX" at `text[at]`, the backslash already passed.
bool ResolveUnitEscape(const std::string& text, std::size_t& at, WideString& out,
                       std::string& message) {
  const std::size_t begin = at - 2;
  unsigned unit = 0;
  for (int i = 0; i < 4; ++i, ++at) {
    const int digit = at < text.size() ? HexValue(text[at]) : -1;
    if (digit < 0) {
      message = "\"\\u\" needs four hex digits";
      return false;
    }
    unit = unit << 4 | static_cast<unsigned>(digit);
  }
  const std::string written = "\"" + text.substr(begin, at - begin) + "\"";
  if (unit == 0) {
    message = written + " would end the text";
    return false;
  }
  if (unit >= 0xD800 && unit <= 0xDFFF) {
    message = written + " is a surrogate; write the character itself";
    return false;
  }
  out.push_back(static_cast<WideChar>(unit));
  return true;
}

// The escape whose backslash is at `text[at]`, appended to `out`; advances `at` past it. On a
// bad escape says why in `message`.
bool ResolveEscape(const std::string& text, std::size_t& at, WideString& out,
                   std::string& message) {
  if (at + 1 == text.size()) {
    message = "text ends with a lone \"\\\"";
    return false;
  }
  const char letter = text[at + 1];
  at += 2;
  for (const CharacterEscape& escape : kCharacterEscapes) {
    if (escape.letter == letter) {
      out.push_back(static_cast<WideChar>(escape.character));
      return true;
    }
  }
  if (letter == 'u') return ResolveUnitEscape(text, at, out, message);
  if (letter == 'e') {
    message = "\"\\e\" stands only for a whole empty text";
  } else if (letter > ' ' && letter < 0x7F) {
    // Only a visible ASCII character can be quoted back without garbling the message.
    message = std::string("unknown escape \"\\") + letter + "\"; " + kEscapeList;
  } else {
    message = std::string("\"\\\" starts an unknown escape; ") + kEscapeList;
  }
  return false;
}

// The text after '=' as the entry's UTF-16 text; on failure says why in `message`.
bool DecodeText(const std::string& written, WideString& text, std::string& message) {
  if (written.empty()) {
    message = "no text after \"=\"; write \\e for an empty entry";
    return false;
  }
  if (written == "\\e") return true;
  for (std::size_t at = 0; at < written.size();) {
    if (written[at] == '\\') {
      if (!ResolveEscape(written, at, text, message)) return false;
    } else if (!DecodeCharacter(written, at, text)) {
      message = "text is not valid UTF-8";
      return false;
    }
  }
  return true;
}

class SourceParser {
 public:
  SourceParser(std::vector<WideString>& texts, SourceError& error)
      : texts_(texts), error_(error), lines_(texts.size(), 0) {}

  bool ParseLine(const std::string& line, std::size_t number) {
    const std::size_t start = line.find_first_not_of(kBlanks);
    if (start == std::string::npos || line[start] == '#') return true;

    std::size_t end = start;
    while (end < line.size() && IsDigit(line[end])) ++end;
    const std::size_t equals = line.find_first_not_of(kBlanks, end);
    if (end == start || equals == std::string::npos || line[equals] != '=') {
      return Fail(number, "expected \"<index> = <text>\"");
    }
    const std::string digits = line.substr(start, end - start);
    std::size_t index = 0;
    for (char digit : digits) {
      index = index * 10 + static_cast<std::size_t>(digit - '0');
      if (index >= texts_.size()) {
        return Fail(number, "index " + digits + " is out of range (0 to " +
                                std::to_string(texts_.size() - 1) + ")");
      }
    }
    if (lines_[index] != 0) {
      return Fail(number, "duplicate index " + std::to_string(index) + ", first defined on line " +
                              std::to_string(lines_[index]));
    }
    lines_[index] = number;

    std::string message;
    if (!DecodeText(SourceCompiler::Trimmed(line.substr(equals + 1)), texts_[index], message)) {
      return Fail(number, message);
    }
    return true;
  }

 private:
  bool Fail(std::size_t line, std::string message) {
    error_.line = line;
    error_.message = std::move(message);
    return false;
  }

  std::vector<WideString>& texts_;
  SourceError& error_;
  std::vector<std::size_t> lines_;  // per index, the line that defined it, or 0
};

}  // namespace

bool ParseCatalogSource(const std::string& source, std::vector<WideString>& texts,
                        SourceError& error) {
  texts.assign(Common::kCatalogEntryCount, WideString());
  SourceParser parser(texts, error);
  return SourceCompiler::ForEachSourceLine(source, error,
                                           [&parser](const std::string& line, std::size_t number) {
                                             return parser.ParseLine(line, number);
                                           });
}

}  // namespace MessageCatalog
