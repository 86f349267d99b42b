#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) into wide text.

#include <cstddef>

#include "core/text.h"

namespace Serialization {

// Appends the Base64 text of `length` bytes to `target`. Padding is written only for a final
// group of one or two bytes, so appending the texts of chunks whose lengths are multiples of 3
// gives the Base64 text of their concatenation.
void AppendBase64(const unsigned char* data, std::size_t length, Common::WideString& target);

}  // namespace Serialization
