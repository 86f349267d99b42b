#include "serialization/value_text.h"

#include <cstdio>
#include <iterator>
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

// The text of "%llu" (or "%lli" with the sign), written straight into the wide string: every
// packet holds integers, and the C library's formatter costs several times the rest of a field.
Common::WideString DecimalText(std::uint64_t magnitude, bool negative) {
  Common::WideChar text[21];  // 20 digits of 2^64 - 1 and a sign
  Common::WideChar* first = std::end(text);
  do {
    *--first = static_cast<Common::WideChar>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) *--first = '-';
  return Common::WideString(first, std::end(text));
}

}  // namespace

Common::WideString UnsignedDecimalText(std::uint64_t value) { return DecimalText(value, false); }

Common::WideString SignedDecimalText(std::int64_t value) {
  // Negated in unsigned arithmetic, so the lowest value keeps its magnitude.
  const std::uint64_t bits = static_cast<std::uint64_t>(value);
  return value < 0 ? DecimalText(0 - bits, true) : DecimalText(bits, false);
}

Common::WideString FixedDoubleText(double value) { return FormatWidened("%lf", value); }

Common::WideString WidenedBytes(const char* text) {
  Common::WideString wide;
  Common::AppendLatin1(wide, text);
  return wide;
}

}  // namespace Serialization
