#pragma once
// Windows: the one place where GetProcAddress's result becomes a typed function pointer.

#include <type_traits>

#include "core/win32.h"

namespace Windows {

// The export `name` of `module` as `Function`, the export's exact pointer type; null when the
// module has no such export, and for a null module (GetProcAddress would search the executable).
template <typename Function>
Function ExportedFunction(HMODULE module, const char* name) {
  static_assert(std::is_pointer_v<Function> && std::is_function_v<std::remove_pointer_t<Function>>,
                "exports are looked up as function pointers");
  if (!module) return nullptr;
  // FARPROC to void (*)(), the type that converts to and from every function pointer without
  // -Wcast-function-type, and from there to the export's own type.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

}  // namespace Windows
