#pragma once
// The one UTF-16 code-unit type of the project: wchar_t on Windows, where the host contract is
// wchar_t and std::wstring, and char16_t natively, where wchar_t is 32 bits wide.

#include <string>

namespace Common {

#if defined(_WIN32)
using WideChar = wchar_t;
#define HOLLIN_WIDE(text) L##text
#else
using WideChar = char16_t;
#define HOLLIN_WIDE(text) u##text
#endif

static_assert(sizeof(WideChar) == 2, "text is UTF-16 code units");

using WideString = std::basic_string<WideChar>;

}  // namespace Common
