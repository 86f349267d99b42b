#pragma once
// Wide texts as narrow strings for comparisons whose failures print readably: ASCII stays as it
// is, every other code unit becomes \uXXXX.

#include <cstdio>
#include <string>

#include "core/text.h"

namespace TestSupport {

inline std::string Printable(const Common::WideString& text) {
  std::string out;
  for (const Common::WideChar unit : text) {
    const unsigned value = static_cast<unsigned>(unit) & 0xFFFF;
    if (value >= 0x20 && value < 0x7F) {
      out.push_back(static_cast<char>(value));
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", value);
      out += escaped;
    }
  }
  return out;
}

}  // namespace TestSupport
