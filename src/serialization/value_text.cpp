#include "serialization/value_text.h"

#include <cstdio>
#include <string>

namespace Serialization {
namespace {

// Formats one value with `format`, sizing the buffer from what the C library says it needs.
template <typename Value>
Common::WideString FormatWidened(const char* format, Value value) {
  char small[64];
  const int length = std::snprintf(small, sizeof small, format, value);
  if (length < 0) return {};
  if (static_cast<std::size_t>(length) < sizeof small) return WidenedBytes(small);
  std::string large(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(&large[0], large.size(), format, value);
  return WidenedBytes(large.c_str());
}

}  // namespace

Common::WideString UnsignedDecimalText(std::uint64_t value) {
  return FormatWidened("%llu", static_cast<unsigned long long>(value));
}

Common::WideString SignedDecimalText(std::int64_t value) {
  return FormatWidened("%lli", static_cast<long long>(value));
}

Common::WideString FixedDoubleText(double value) { return FormatWidened("%lf", value); }

Common::WideString WidenedBytes(const char* text) {
  Common::WideString wide;
  for (const char* byte = text; *byte != '\0'; ++byte)
    wide.push_back(static_cast<Common::WideChar>(static_cast<unsigned char>(*byte)));
  return wide;
}

}  // namespace Serialization
