#pragma once
// The wide text of the host contract: UTF-16 code units. On Windows that is wchar_t and
// std::wstring exactly; the Linux build of the library's portable code uses char16_t, because
// wchar_t is 32 bits wide there.

#include <string>

namespace Hollin {

#if defined(_WIN32)
using WideChar = wchar_t;
#else
using WideChar = char16_t;
#endif

static_assert(sizeof(WideChar) == 2, "wide text is UTF-16 code units");

using WideString = std::basic_string<WideChar>;

}  // namespace Hollin
