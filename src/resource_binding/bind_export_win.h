#pragma once
// Windows: the one place where an export of the resource library becomes a typed function pointer.

#include <type_traits>

#include "platform/shared_library_win.h"

namespace Resources {

// The export `name` as `Function`, or null when the library has no export of that name.
template <typename Function>
Function BindExport(const Common::SharedLibrary& library, const char* name) {
  static_assert(std::is_pointer<Function>::value &&
                    std::is_function<std::remove_pointer_t<Function>>::value,
                "exports are bound as function pointers");
  return reinterpret_cast<Function>(library.FindSymbol(name));
}

}  // namespace Resources
