#pragma once
// The platform's own Base64 encoder that ours is measured against: OpenSSL's EVP_EncodeBlock
// natively, CryptoAPI's CryptBinaryToStringA on Windows. Both write narrow text without line
// breaks.

#include <cstddef>

namespace peer {

extern const char* const kBase64Name;

// Writes the Base64 text of `length` bytes to `out`, which holds at least `capacity` characters
// (the text and a terminator), and returns the number of characters; 0 when the encoder fails.
std::size_t EncodeBase64(const unsigned char* data, std::size_t length, char* out,
                         std::size_t capacity);

}  // namespace peer
