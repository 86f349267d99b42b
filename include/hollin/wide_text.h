#pragma once
// The wide text of the host contract: UTF-16 code units. On Windows that is wchar_t and
// std::wstring exactly; the Linux build of the library's portable code uses char16_t, because
// wchar_t is 32 bits wide there.

#include <string>

// The library and its host exchange libstdc++ strings, vectors and maps that each side reads in
// place, so a host must use the same standard library and the same 64-bit layout. The messages
// stay on one line each, as the compiler prints them.
// clang-format off
#if defined(_WIN32) && !(defined(_WIN64) && defined(__GLIBCXX__))
#error "hollin needs a 64-bit Windows host built with mingw-w64 g++ and libstdc++, the toolchain of hollin.dll"
#endif
// Two modes of libstdc++ give those members another layout, so a host built in either would
// compile and then read garbage: the old string ABI and the debug containers.
#if defined(__GLIBCXX__) && defined(_GLIBCXX_USE_CXX11_ABI) && _GLIBCXX_USE_CXX11_ABI == 0
#error "hollin cannot be used with -D_GLIBCXX_USE_CXX11_ABI=0: the event record holds strings of libstdc++'s default (C++11) ABI"
#endif
#if defined(_GLIBCXX_DEBUG)
#error "hollin cannot be used with -D_GLIBCXX_DEBUG: the event record holds libstdc++'s normal vector and map, not its debug ones"
#endif
// clang-format on

namespace Hollin {

#if defined(_WIN32)
using WideChar = wchar_t;
#else
using WideChar = char16_t;
#endif

static_assert(sizeof(WideChar) == 2, "wide text is UTF-16 code units");

using WideString = std::basic_string<WideChar>;

}  // namespace Hollin
