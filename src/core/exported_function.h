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

// What `LookUp` gives, asked on the first call only and kept, absent exports included: for an
// export of a module that stays loaded for the life of the process. GetProcAddress takes the
// loader lock (Wine's on every call), so a lookup on a hot path queues every thread on it and
// waits for any LoadLibrary in progress. Concurrent first calls wait for the one lookup: the
// initialisation of a local static is thread-safe. After it, a call is one load and a check.
template <auto LookUp>
auto LookedUpOnce() {
  static const auto found = LookUp();
  return found;
}

}  // namespace Windows
