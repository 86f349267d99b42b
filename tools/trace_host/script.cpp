#include "script.h"

#include <charconv>
#include <initializer_list>
#include <limits>
#include <stdexcept>

#include "json_value.h"
#include "utf.h"

namespace TraceHost {

Hollin::TraceParameter ScriptParameter::Record() const {
  Hollin::TraceParameter record{};
  record.name = hasName ? name.c_str() : nullptr;
  record.kind = kind;
  record.value = value;
  if (kind == Hollin::kTraceWideText) record.value.wide = nullText ? nullptr : wide.c_str();
  if (kind == Hollin::kTraceNarrowText) record.value.narrow = nullText ? nullptr : narrow.c_str();
  return record;
}

namespace {

// A bad line: where in the line (a member path such as parameters[1].value) and what.
struct Bad : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Refuse(const std::string& path, const std::string& what) {
  throw Bad(path.empty() ? what : path + ": " + what);
}

std::string Member(const std::string& path, const char* name) {
  return path.empty() ? name : path + "." + name;
}
std::string Item(const std::string& path, std::size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

void Expect(const JsonValue& value, JsonValue::Type type, const std::string& path) {
  if (value.type != type) {
    Refuse(path, std::string("must be ") + TypeName(type) + ", not " + TypeName(value.type));
  }
}

void OnlyMembers(const JsonValue& object, std::initializer_list<const char*> known,
                 const std::string& path) {
  for (const auto& member : object.members) {
    bool found = false;
    for (const char* name : known) found = found || member.first == name;
    if (!found) Refuse(path, "unknown member \"" + member.first + "\"");
  }
}

// A whole number within [least, most], written without fraction or exponent.
template <class Integer>
Integer WholeNumber(const JsonValue& value, const std::string& path, const char* range) {
  Expect(value, JsonValue::Type::Number, path);
  Integer result{};
  const char* first = value.number.data();
  const char* last = first + value.number.size();
  const auto [end, error] = std::from_chars(first, last, result);
  if (error != std::errc() || end != last) Refuse(path, std::string("must be ") + range);
  return result;
}
std::uint32_t UInt32(const JsonValue& value, const std::string& path) {
  return WholeNumber<std::uint32_t>(value, path, "a whole number from 0 to 4294967295");
}
std::uint64_t UInt64(const JsonValue& value, const std::string& path) {
  return WholeNumber<std::uint64_t>(value, path, "a whole number from 0 to 18446744073709551615");
}

double Real(const JsonValue& value, const std::string& path) {
  Expect(value, JsonValue::Type::Number, path);
  double result = 0;
  const char* first = value.number.data();
  const char* last = first + value.number.size();
  const auto [end, error] = std::from_chars(first, last, result);
  if (error != std::errc() || end != last)
    Refuse(path, "must be a number within the range of a double");
  return result;
}

Hollin::WideString Text(const JsonValue& value, const std::string& path) {
  Expect(value, JsonValue::Type::String, path);
  return value.string;
}

std::string Latin1(const JsonValue& value, const std::string& path) {
  std::string out;
  if (!ToLatin1(Text(value, path), out)) Refuse(path, "holds a character above U+00FF");
  return out;
}

// The member read by `read`, or `fallback` when the object lacks it.
template <class T, class Read>
T Optional(const JsonValue& object, const char* name, const std::string& path, T fallback,
           Read read) {
  const JsonValue* member = object.Find(name);
  return member ? read(*member, Member(path, name)) : fallback;
}

const JsonValue& Required(const JsonValue& object, const char* name, const std::string& path) {
  const JsonValue* member = object.Find(name);
  if (!member) Refuse(path, std::string("\"") + name + "\" is missing");
  return *member;
}

struct KindName {
  const char* name;
  Hollin::TraceKind kind;
};
// clang-format off
constexpr KindName kKindNames[] = {
    {"int32", Hollin::kTraceInt32},   {"uint32", Hollin::kTraceUInt32},
    {"float", Hollin::kTraceFloat},   {"double", Hollin::kTraceDouble},
    {"wide", Hollin::kTraceWideText}, {"int64", Hollin::kTraceInt64},
    {"uint64", Hollin::kTraceUInt64}, {"narrow", Hollin::kTraceNarrowText},
    {"boolean", Hollin::kTraceBoolean},
};
// clang-format on

std::uint32_t Kind(const JsonValue& value, const std::string& path) {
  if (value.type == JsonValue::Type::Number) return UInt32(value, path);
  const std::string name = ToUtf8(Text(value, path));
  for (const KindName& known : kKindNames) {
    if (name == known.name) return known.kind;
  }
  Refuse(path, "unknown kind \"" + name + "\"");
}

void TraceValue(const JsonValue& value, const std::string& path, ScriptParameter& parameter) {
  auto& slot = parameter.value;
  switch (parameter.kind) {
    case Hollin::kTraceInt32:
      slot.int32 =
          WholeNumber<std::int32_t>(value, path, "a whole number from -2147483648 to 2147483647");
      break;
    case Hollin::kTraceUInt32: slot.uint32 = UInt32(value, path); break;
    case Hollin::kTraceFloat:
    case Hollin::kTraceDouble: slot.real = Real(value, path); break;
    case Hollin::kTraceInt64:
      slot.int64 = WholeNumber<std::int64_t>(
          value, path, "a whole number from -9223372036854775808 to 9223372036854775807");
      break;
    case Hollin::kTraceUInt64: slot.uint64 = UInt64(value, path); break;
    case Hollin::kTraceWideText:
    case Hollin::kTraceNarrowText:
      parameter.nullText = value.type == JsonValue::Type::Null;
      if (parameter.nullText) break;
      if (parameter.kind == Hollin::kTraceWideText) {
        parameter.wide = Text(value, path);
      } else {
        parameter.narrow = Latin1(value, path);
      }
      break;
    case Hollin::kTraceBoolean:
      if (value.type == JsonValue::Type::Boolean) {
        slot.boolean = value.boolean ? 1 : 0;
      } else {
        slot.boolean =
            WholeNumber<unsigned char>(value, path, "true, false or a whole number from 0 to 255");
      }
      break;
    default: Refuse(path, "a value for a kind that has none");
  }
}

ScriptParameter Parameter(const JsonValue& object, const std::string& path) {
  Expect(object, JsonValue::Type::Object, path);
  OnlyMembers(object, {"name", "kind", "value"}, path);
  ScriptParameter parameter;
  const JsonValue& name = Required(object, "name", path);
  parameter.hasName = name.type != JsonValue::Type::Null;
  if (parameter.hasName) parameter.name = Latin1(name, Member(path, "name"));
  parameter.kind = Kind(Required(object, "kind", path), Member(path, "kind"));
  const bool known = parameter.kind <= Hollin::kTraceBoolean;
  const JsonValue* value = object.Find("value");
  if (known && !value) Refuse(path, "\"value\" is missing");
  if (value) TraceValue(*value, Member(path, "value"), parameter);
  return parameter;
}

ErrorParameter ErrorField(const JsonValue& object, const std::string& path,
                          const std::vector<ErrorParameter>& before) {
  Expect(object, JsonValue::Type::Object, path);
  OnlyMembers(object, {"name", "narrow", "wide", "number"}, path);
  ErrorParameter parameter;
  parameter.name = Latin1(Required(object, "name", path), Member(path, "name"));
  if (parameter.name.empty()) Refuse(Member(path, "name"), "is empty");
  if (parameter.name.find(',') != std::string::npos) Refuse(Member(path, "name"), "holds a comma");
  for (const ErrorParameter& earlier : before) {
    if (earlier.name == parameter.name)
      Refuse(Member(path, "name"), "\"" + parameter.name + "\" given twice");
  }
  if (object.members.size() != 2)
    Refuse(path, "needs exactly one of \"narrow\", \"wide\" and \"number\"");
  if (const JsonValue* narrow = object.Find("narrow")) {
    parameter.type = ErrorParameter::Type::Narrow;
    parameter.narrow = Latin1(*narrow, Member(path, "narrow"));
  } else if (const JsonValue* wide = object.Find("wide")) {
    parameter.type = ErrorParameter::Type::Wide;
    parameter.wide = Text(*wide, Member(path, "wide"));
  } else {
    parameter.type = ErrorParameter::Type::Number;
    parameter.number = UInt64(Required(object, "number", path), Member(path, "number"));
  }
  return parameter;
}

// The record and its reasons, outermost first; a loop, so that a long chain needs no deep stack.
std::vector<ScriptedError> ErrorChain(const JsonValue& first, std::string path) {
  std::vector<ScriptedError> chain;
  for (const JsonValue* object = &first; object && object->type != JsonValue::Type::Null;
       object = object->Find("reason"), path = Member(path, "reason")) {
    Expect(*object, JsonValue::Type::Object, path);
    OnlyMembers(*object, {"code", "lineTag", "message", "parameters", "reason"}, path);
    ScriptedError scripted;
    scripted.code = UInt32(Required(*object, "code", path), Member(path, "code"));
    scripted.lineTag = Optional(*object, "lineTag", path, std::uint64_t{0}, UInt64);
    scripted.message = Optional(*object, "message", path, Hollin::WideString(), Text);
    if (const JsonValue* parameters = object->Find("parameters")) {
      const std::string at = Member(path, "parameters");
      Expect(*parameters, JsonValue::Type::Array, at);
      for (std::size_t i = 0; i < parameters->items.size(); ++i) {
        scripted.parameters.push_back(
            ErrorField(parameters->items[i], Item(at, i), scripted.parameters));
      }
    }
    chain.push_back(std::move(scripted));
  }
  return chain;
}

ScriptCall Call(const JsonValue& line) {
  if (line.type != JsonValue::Type::Object) {
    Refuse("", std::string("a line must be an object, not ") + TypeName(line.type));
  }
  ScriptCall call;
  const std::string name = ToUtf8(Text(Required(line, "call", ""), "call"));
  if (name == "message") {
    call.kind = ScriptCall::Kind::Message;
    OnlyMembers(line, {"call", "level", "module", "code", "text"}, "");
  } else if (name == "formatted") {
    call.kind = ScriptCall::Kind::Formatted;
    OnlyMembers(line, {"call", "level", "module", "code", "text", "parameters", "count"}, "");
  } else if (name == "error") {
    call.kind = ScriptCall::Kind::Error;
    OnlyMembers(line, {"call", "level", "error"}, "");
  } else {
    Refuse("call", "unknown call \"" + name + "\" (message, formatted or error)");
  }
  call.level = Optional(line, "level", "", std::uint32_t{3}, UInt32);
  if (call.kind == ScriptCall::Kind::Error) {
    call.errorChain = ErrorChain(Required(line, "error", ""), "error");
    return call;
  }
  call.module = Optional(line, "module", "", std::uint32_t{0}, UInt32);
  call.code = Optional(line, "code", "", std::uint32_t{0}, UInt32);
  call.text = Text(Required(line, "text", ""), "text");
  if (call.kind == ScriptCall::Kind::Message) return call;

  const JsonValue& parameters = Required(line, "parameters", "");
  call.nullParameters = parameters.type == JsonValue::Type::Null;
  if (!call.nullParameters) {
    Expect(parameters, JsonValue::Type::Array, "parameters");
    if (parameters.items.size() >
        static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      Refuse("parameters", "too many");
    }
    for (std::size_t i = 0; i < parameters.items.size(); ++i) {
      call.parameters.push_back(Parameter(parameters.items[i], Item("parameters", i)));
    }
  }
  const auto given = static_cast<std::int32_t>(call.parameters.size());
  call.count =
      Optional(line, "count", "", given, [](const JsonValue& value, const std::string& path) {
        return WholeNumber<std::int32_t>(value, path,
                                         "a whole number from -2147483648 to 2147483647");
      });
  if (call.count > given) {
    Refuse("count", std::to_string(call.count) + " is more than the " + std::to_string(given) +
                        " parameters given");
  }
  return call;
}

bool Blank(const std::string& line) {
  for (const char c : line) {
    if (c == '#') return true;
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

}  // namespace

bool ParseScript(const std::string& bytes, std::vector<ScriptCall>& calls, ScriptProblem& problem) {
  calls.clear();
  std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  for (std::size_t number = 1; start < bytes.size(); ++number) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (Blank(line)) continue;
    problem.line = number;
    JsonValue value;
    if (!ParseJson(line, value, problem.reason)) return false;
    try {
      calls.push_back(Call(value));
    } catch (const Bad& bad) {
      problem.reason = bad.what();
      return false;
    }
    calls.back().line = number;
  }
  problem = ScriptProblem{};
  return true;
}

}  // namespace TraceHost
