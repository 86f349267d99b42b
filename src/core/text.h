#pragma once
// The library's UTF-16 text: the code unit of the host contract (wchar_t on Windows, char16_t
// natively, where wchar_t is 32 bits wide), under the names the library's code uses.

#include "hollin/wide_text.h"

namespace Common {

using WideChar = Hollin::WideChar;
using WideString = Hollin::WideString;

#if defined(_WIN32)
#define HOLLIN_WIDE(text) L##text
#else
#define HOLLIN_WIDE(text) u##text
#endif

}  // namespace Common
