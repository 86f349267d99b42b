#pragma once
// The library's UTF-16 text: the code unit of the host contract (wchar_t on Windows, char16_t
// natively, where wchar_t is 32 bits wide), under the names the library's code uses.

#include <cstring>

#include "hollin/wide_text.h"

namespace Common {

using WideChar = Hollin::WideChar;
using WideString = Hollin::WideString;

#if defined(_WIN32)
#define HOLLIN_WIDE(text) L##text
#else
#define HOLLIN_WIDE(text) u##text
#endif

// Appends each byte as the code unit of the same value (Latin-1), never through a code page:
// bytes above 0x7F become U+0080 to U+00FF.
inline void AppendLatin1(WideString& out, const char* begin, const char* end) {
  for (; begin != end; ++begin)
    out.push_back(static_cast<WideChar>(static_cast<unsigned char>(*begin)));
}

// As above, up to the first zero byte.
inline void AppendLatin1(WideString& out, const char* text) {
  AppendLatin1(out, text, text + std::strlen(text));
}

}  // namespace Common
