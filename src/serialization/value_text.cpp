#include "serialization/value_text.h"

#include <charconv>
#include <iterator>
#include <system_error>

namespace Serialization {
namespace {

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

Common::WideString FixedDoubleText(double value) {
  // The digits of "%lf" in the C locale, whatever locale the host has set: the C library's
  // formatter would write "1,500000" after setlocale(LC_ALL, "German_Germany.1252").
  char text[320];  // DBL_MAX has 309 digits before the point, then the point and 6 decimals
  const std::to_chars_result result =
      std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, 6);
  if (result.ec != std::errc()) return {};
  Common::WideString wide;
  Common::AppendLatin1(wide, text, result.ptr);
  return wide;
}

Common::WideString WidenedBytes(const char* text) {
  Common::WideString wide;
  Common::AppendLatin1(wide, text);
  return wide;
}

}  // namespace Serialization
