#pragma once
// POSIX: libuuid's random identifiers, the native peer of GenerateUuid and FormatUuid.

#include <uuid/uuid.h>

#include <string>

namespace peer {

struct SystemUuid {
  using Value = uuid_t;
  static void Generate(Value& value) { uuid_generate_random(value); }
  static std::string Format(const Value& value) {
    char text[37];
    uuid_unparse_upper(value, text);
    return std::string(text, 36);
  }
};

}  // namespace peer
