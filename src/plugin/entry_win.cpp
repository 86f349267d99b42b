// Windows: the DLL's entry point. It records the module handle before the C runtime runs any static
// constructor, and returns at once when the process is ending, so that no clean-up runs then: the
// library's own clean-ups belong to FreeLibrary only.

#include "core/module_entry_win.h"
#include "platform/module_path_win.h"
#include "plugin/start_up.h"

extern "C" BOOL WINAPI HollinEntryPoint(HINSTANCE module, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    Common::SetOwnModuleHandle(module);
    // Fails on every mingw DLL (the runtime adds a TLS directory); thread notifications keep
    // arriving and DllMain ignores them.
    DisableThreadLibraryCalls(module);
  }
  if (reason == DLL_PROCESS_DETACH && reserved) return TRUE;
  return Windows::EnterModuleRuntime(module, reason, reserved);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      // A failed start-up makes LoadLibrary fail (error 1114); the host goes on.
      return Plugin::StartUp() ? TRUE : FALSE;
    case DLL_PROCESS_DETACH: Plugin::ShutDown(); return TRUE;
    default: return TRUE;
  }
}
