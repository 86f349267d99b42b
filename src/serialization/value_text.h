#pragma once
// Texts of typed values in a packet: the narrow ASCII text of the C library's format named with
// each, widened one byte per code unit.

#include <cstdint>

#include "core/text.h"

namespace Serialization {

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

}  // namespace Serialization
