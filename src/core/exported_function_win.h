#pragma once
// Windows: the one place where GetProcAddress's result becomes a typed function pointer.

#include <type_traits>

#include "core/win32_win.h"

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
// waits for any LoadLibrary in progress. Concurrent first calls wait for the one lookup.
// The system's one-time initialisation, not a local static with a dynamic initialiser: under
// mingw that goes through winpthread, which takes a TLS index on first use and never gives it
// back, once per load of the library. Both statics are constant-initialised.
template <auto LookUp>
auto LookedUpOnce() {
  using Function = decltype(LookUp());
  static INIT_ONCE once = INIT_ONCE_STATIC_INIT;
  static Function found = nullptr;
  ::InitOnceExecuteOnce(
      &once,
      [](INIT_ONCE*, void*, void**) -> BOOL {
        found = LookUp();
        return TRUE;
      },
      nullptr, nullptr);
  return found;
}

}  // namespace Windows
