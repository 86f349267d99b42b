#include "json_value.h"

#include <cstdint>

#include "utf.h"

namespace TraceHost {
namespace {

class Reader {
 public:
  explicit Reader(const std::string& text) : text_(text) {}

  bool Document(JsonValue& value) {
    SkipSpace();
    if (!Value(value, 0)) return false;
    SkipSpace();
    if (at_ != text_.size()) return Fail("text after the value");
    return true;
  }

  std::string reason;

 private:
  bool Fail(const std::string& what) {
    reason = "column " + std::to_string(at_ + 1) + ": " + what;
    return false;
  }
  bool AtEnd() const { return at_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
  void SkipSpace() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n')) ++at_;
  }
  bool Literal(const char* word) {
    for (std::size_t k = 0; word[k]; ++k) {
      if (at_ + k >= text_.size() || text_[at_ + k] != word[k]) return Fail("unknown word");
    }
    while (*word++) ++at_;
    return true;
  }

  bool Value(JsonValue& value, int depth) {
    if (depth >= kJsonMaxDepth) return Fail("nested deeper than " + std::to_string(kJsonMaxDepth));
    if (AtEnd()) return Fail("a value is missing");
    switch (Peek()) {
      case '{': return Object(value, depth);
      case '[': return Array(value, depth);
      case '"': value.type = JsonValue::Type::String; return String(value.string);
      case 't':
        value.type = JsonValue::Type::Boolean;
        value.boolean = true;
        return Literal("true");
      case 'f':
        value.type = JsonValue::Type::Boolean;
        value.boolean = false;
        return Literal("false");
      case 'n': value.type = JsonValue::Type::Null; return Literal("null");
      default:
        if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) return Number(value);
        return Fail("unexpected character");
    }
  }

  bool Object(JsonValue& value, int depth) {
    value.type = JsonValue::Type::Object;
    ++at_;
    SkipSpace();
    if (Peek() == '}') return ++at_, true;
    for (;;) {
      SkipSpace();
      if (Peek() != '"') return Fail("expected a member name in quotation marks");
      const std::size_t keyAt = at_;
      Hollin::WideString key;
      if (!String(key)) return false;
      std::string name = ToUtf8(key);
      if (value.Find(name)) {
        at_ = keyAt;
        return Fail("member \"" + name + "\" given twice");
      }
      SkipSpace();
      if (Peek() != ':') return Fail("expected ':' after a member name");
      ++at_;
      SkipSpace();
      value.members.emplace_back(std::move(name), JsonValue{});
      if (!Value(value.members.back().second, depth + 1)) return false;
      SkipSpace();
      if (Peek() == ',') {
        ++at_;
        continue;
      }
      if (Peek() == '}') return ++at_, true;
      return Fail("expected ',' or '}' in an object");
    }
  }

  bool Array(JsonValue& value, int depth) {
    value.type = JsonValue::Type::Array;
    ++at_;
    SkipSpace();
    if (Peek() == ']') return ++at_, true;
    for (;;) {
      SkipSpace();
      value.items.emplace_back();
      if (!Value(value.items.back(), depth + 1)) return false;
      SkipSpace();
      if (Peek() == ',') {
        ++at_;
        continue;
      }
      if (Peek() == ']') return ++at_, true;
      return Fail("expected ',' or ']' in an array");
    }
  }

  bool Digits() {
    const std::size_t start = at_;
    while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++at_;
    return at_ > start;
  }

  bool Number(JsonValue& value) {
    value.type = JsonValue::Type::Number;
    const std::size_t start = at_;
    if (Peek() == '-') ++at_;
    if (Peek() == '0') {
      ++at_;
      if (Peek() >= '0' && Peek() <= '9') return Fail("a number with a leading zero");
    } else if (!Digits()) {
      return Fail("a number without digits");
    }
    if (Peek() == '.') {
      ++at_;
      if (!Digits()) return Fail("a number without digits after its point");
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      if (Peek() == '+' || Peek() == '-') ++at_;
      if (!Digits()) return Fail("a number without digits in its exponent");
    }
    value.number = text_.substr(start, at_ - start);
    return true;
  }

  bool Hex4(std::uint32_t& unit) {
    unit = 0;
    for (int k = 0; k < 4; ++k, ++at_) {
      const char c = Peek();
      unit <<= 4;
      if (c >= '0' && c <= '9')
        unit |= c - '0';
      else if (c >= 'a' && c <= 'f')
        unit |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        unit |= c - 'A' + 10;
      else
        return Fail("\\u needs four hexadecimal digits");
    }
    return true;
  }

  // The text between quotation marks, its escapes resolved; its raw bytes must be UTF-8.
  bool String(Hollin::WideString& out) {
    ++at_;
    std::string raw;  // UTF-8 bytes of the stretch since the last escape
    auto flush = [&]() {
      Hollin::WideString part;
      if (!Utf8ToUtf16(raw, part)) return false;
      out += part;
      raw.clear();
      return true;
    };
    for (;;) {
      if (AtEnd()) return Fail("a text without its closing quotation mark");
      const char c = text_[at_];
      if (static_cast<unsigned char>(c) < 0x20) return Fail("a control character inside a text");
      if (c == '"') {
        if (!flush()) return Fail("a text that is not UTF-8");
        ++at_;
        return true;
      }
      if (c != '\\') {
        raw += c;
        ++at_;
        continue;
      }
      if (!flush()) return Fail("a text that is not UTF-8");
      ++at_;
      const char escape = Peek();
      ++at_;
      switch (escape) {
        case '"': out += Hollin::WideChar('"'); break;
        case '\\': out += Hollin::WideChar('\\'); break;
        case '/': out += Hollin::WideChar('/'); break;
        case 'b': out += Hollin::WideChar('\b'); break;
        case 'f': out += Hollin::WideChar('\f'); break;
        case 'n': out += Hollin::WideChar('\n'); break;
        case 'r': out += Hollin::WideChar('\r'); break;
        case 't': out += Hollin::WideChar('\t'); break;
        case 'u': {
          std::uint32_t unit = 0;
          if (!Hex4(unit)) return false;
          out += static_cast<Hollin::WideChar>(unit);
          break;
        }
        default: --at_; return Fail("an unknown escape in a text");
      }
    }
  }

  const std::string& text_;
  std::size_t at_ = 0;
};

}  // namespace

const JsonValue* JsonValue::Find(const std::string& key) const {
  for (const auto& member : members) {
    if (member.first == key) return &member.second;
  }
  return nullptr;
}

const char* TypeName(JsonValue::Type type) {
  switch (type) {
    case JsonValue::Type::Null: return "null";
    case JsonValue::Type::Boolean: return "a boolean";
    case JsonValue::Type::Number: return "a number";
    case JsonValue::Type::String: return "a text";
    case JsonValue::Type::Array: return "an array";
    case JsonValue::Type::Object: return "an object";
  }
  return "a value";
}

bool ParseJson(const std::string& text, JsonValue& value, std::string& reason) {
  value = JsonValue{};
  Reader reader(text);
  if (reader.Document(value)) return true;
  reason = reader.reason;
  return false;
}

}  // namespace TraceHost
