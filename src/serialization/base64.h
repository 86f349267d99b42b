#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) into wide text.

#include <cstddef>

#include "core/text.h"
#include "streams/file_object.h"

namespace Serialization {

// Appends the Base64 text of `length` bytes to `target`. Padding is written only for a final
// group of one or two bytes, so appending the texts of chunks whose lengths are multiples of 3
// gives the Base64 text of their concatenation.
void AppendBase64(const unsigned char* data, std::size_t length, Common::WideString& target);

// Replaces `target` with the Base64 text of what `input` delivers, read in chunks of
// kBase64ChunkSize bytes. The first chunk that comes back shorter than asked ends the input.
void EncodeBase64(Common::i_file& input, Common::WideString& target);

// A multiple of 3, so that padding can only appear at the very end.
constexpr std::size_t kBase64ChunkSize = 1536;
static_assert(kBase64ChunkSize % 3 == 0, "chunks must not need padding");

}  // namespace Serialization
