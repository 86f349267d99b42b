// Windows: the entry point of resource.dll, the C runtime's own but for the release of the C++
// runtime's exception reserve once the library is unloaded.

#include "core/module_entry_win.h"

extern "C" BOOL WINAPI ResourceEntryPoint(HINSTANCE module, DWORD reason, LPVOID reserved) {
  return Windows::EnterModuleRuntime(module, reason, reserved);
}
