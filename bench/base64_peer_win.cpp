// Windows: CryptoAPI's CryptBinaryToStringA, the Windows peer of the Base64 encoder.

#include "core/win32_win.h"

#include <wincrypt.h>

#include "base64_peer.h"

namespace peer {

const char* const kBase64Name = "CryptoAPI CryptBinaryToStringA";

std::size_t EncodeBase64(const unsigned char* data, std::size_t length, char* out,
                         std::size_t capacity) {
  DWORD characters = static_cast<DWORD>(capacity);
  if (!CryptBinaryToStringA(data, static_cast<DWORD>(length),
                            CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, out, &characters))
    return 0;
  // On success this leaves out the terminator.
  return characters;
}

}  // namespace peer
