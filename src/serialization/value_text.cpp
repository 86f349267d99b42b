#include "serialization/value_text.h"

#include <charconv>
#include <iterator>
#include <memory>
#include <new>
#include <system_error>

#include "errors/packed_error.h"
#include "serialization/base64.h"
#include "streams/buf_ifile.h"

namespace Serialization {

// The text of "%llu" (or "%lli" with the sign), written straight into wide units: every packet
// holds integers, and the C library's formatter costs several times the rest of a field.
std::basic_string_view<Common::WideChar> DecimalUnits::Digits(std::uint64_t magnitude,
                                                              bool negative) {
  Common::WideChar* first = std::end(units_);
  do {
    *--first = static_cast<Common::WideChar>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) *--first = '-';
  return {first, static_cast<std::size_t>(std::end(units_) - first)};
}

std::basic_string_view<Common::WideChar> DecimalUnits::Unsigned(std::uint64_t value) {
  return Digits(value, false);
}

std::basic_string_view<Common::WideChar> DecimalUnits::Signed(std::int64_t value) {
  // Negated in unsigned arithmetic, so the lowest value keeps its magnitude.
  const std::uint64_t bits = static_cast<std::uint64_t>(value);
  return value < 0 ? Digits(0 - bits, true) : Digits(bits, false);
}

Common::WideString UnsignedDecimalText(std::uint64_t value) {
  DecimalUnits units;
  return Common::WideString(units.Unsigned(value));
}

Common::WideString SignedDecimalText(std::int64_t value) {
  DecimalUnits units;
  return Common::WideString(units.Signed(value));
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

Common::WideString BytesText(const std::vector<unsigned char>& bytes) {
  Common::WideString text;
  if (bytes.empty()) return text;
  Common::buf_ifile<unsigned char> source(bytes.data(), bytes.size(), false);
  EncodeBase64(source, text);
  return text;
}

Common::WideString PackedErrorText(const Common::Error& error) {
  std::uint32_t length = 0;
  const std::unique_ptr<unsigned char[]> packed(Common::PackError(error, length));
  // Packing yields null only for lack of memory.
  if (!packed) throw std::bad_alloc();
  Common::buf_ifile<char> source(reinterpret_cast<const char*>(packed.get()), length, false);
  Common::WideString text;
  EncodeBase64(source, text);
  return text;
}

Common::WideString UuidText(const Common::Uuid& uuid) {
  return WidenedBytes(Common::FormatUuid(uuid).c_str());
}

}  // namespace Serialization
