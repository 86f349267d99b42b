#pragma once
// A small JSON reader for the lines of a trace script: one value per text, objects keeping
// their members in the order written.

#include <string>
#include <utility>
#include <vector>

#include "hollin/host.h"

namespace TraceHost {

struct JsonValue {
  enum class Type { Null, Boolean, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  std::string number;         // the number as written, checked against the JSON grammar
  Hollin::WideString string;  // UTF-16; a \u escape may give an unpaired surrogate
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;  // keys in UTF-8, never repeated

  // The member named `key`, or null.
  const JsonValue* Find(const std::string& key) const;
};

// "null", "a boolean", "a number", "a text", "an array", "an object".
const char* TypeName(JsonValue::Type type);

// Reads `text` (UTF-8) as exactly one JSON value, nested at most `kJsonMaxDepth` deep. On
// failure returns false with `reason` naming the column (counted in bytes, from 1) and what
// was wrong there.
constexpr int kJsonMaxDepth = 256;
bool ParseJson(const std::string& text, JsonValue& value, std::string& reason);

}  // namespace TraceHost
