#pragma once
// Texts of typed values in a packet: the narrow ASCII text of the C library's format named with
// each, widened one byte per code unit, and the Base64 texts of bytes and of packed errors.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "errors/error.h"
#include "identifiers/uuid_generation.h"

namespace Serialization {

// A decimal text made in place, for a writer that copies it out at once and needs no string:
// 20 digits of 2^64 - 1 and a sign.
class DecimalUnits {
 public:
  // "%llu" of `value`; valid until the next call.
  std::basic_string_view<Common::WideChar> Unsigned(std::uint64_t value);
  // "%lli" of `value`; valid until the next call.
  std::basic_string_view<Common::WideChar> Signed(std::int64_t value);

 private:
  std::basic_string_view<Common::WideChar> Digits(std::uint64_t magnitude, bool negative);

  Common::WideChar units_[21];
};

// Unsigned values of every width, bools (0 or 1) and versions: "%llu".
Common::WideString UnsignedDecimalText(std::uint64_t value);

// Signed values of every width, sign-extended: "%lli".
Common::WideString SignedDecimalText(std::int64_t value);

// "%lf": fixed notation with six decimals and never an exponent, so the text of a value near the
// top of the double range runs to more than 300 characters; it is never cut short.
Common::WideString FixedDoubleText(double value);

// Each byte up to the first zero byte becomes the code unit of the same value, so bytes above
// 0x7F become U+0080 to U+00FF.
Common::WideString WidenedBytes(const char* text);

// Base64 of the bytes, read through a memory stream over them; empty for no bytes.
Common::WideString BytesText(const std::vector<unsigned char>& bytes);

// Base64 of the error's packed bytes; std::bad_alloc when they cannot be had, since an empty
// text would pass for no error at all.
Common::WideString PackedErrorText(const Common::Error& error);

// The identifier as FormatUuid writes it, widened.
Common::WideString UuidText(const Common::Uuid& uuid);

}  // namespace Serialization
