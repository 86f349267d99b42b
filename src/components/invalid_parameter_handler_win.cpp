// Windows: the run-time library's handler through mingw-w64's per-module emulation (msvcrt.dll
// itself exports no _set_invalid_parameter_handler).

#include "components/invalid_parameter_handler_win.h"

#include <cstdint>
#include <cstdlib>

namespace Windows {
namespace {

// Returning makes the function that found the bad parameter fail with an error code.
void __cdecl IgnoreInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int,
                                    std::uintptr_t) {}

}  // namespace

void InstallInvalidParameterHandler() {
  if (!::_get_invalid_parameter_handler())
    ::_set_invalid_parameter_handler(&IgnoreInvalidParameter);
}

void RemoveInvalidParameterHandler() noexcept {
  if (::_get_invalid_parameter_handler() == &IgnoreInvalidParameter)
    ::_set_invalid_parameter_handler(nullptr);
}

}  // namespace Windows
