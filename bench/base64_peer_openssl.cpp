/*
 * Implements the peer encoder with OpenSSL and checks the room itself, since EVP_EncodeBlock takes
 * no output size.
 */
#include <openssl/evp.h>

#include "base64_peer.h"

namespace peer {

const char* const kBase64Name = "OpenSSL EVP_EncodeBlock";

std::size_t EncodeBase64(const unsigned char* data, std::size_t length, char* out,
                         std::size_t capacity) {
  // One byte needs 5: four characters and the terminator.
  if (capacity < (length + 2) / 3 * 4 + 1) return 0;
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out), data, static_cast<int>(length));
  return written < 0 ? 0 : static_cast<std::size_t>(written);
}

}  // namespace peer
