// Windows: a DLL's C runtime entry, and the release of libstdc++'s exception reserve after it.

#include "core/module_entry.h"

// The mingw C runtime's own entry: runs static constructors, then DllMain.
extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE module, DWORD reason, LPVOID reserved);

// libstdc++ defines it for memory checkers and declares it in no header.
namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace Windows {

BOOL EnterModuleRuntime(HINSTANCE module, DWORD reason, LPVOID reserved) {
  const BOOL answer = DllMainCRTStartup(module, reason, reserved);
  // A null `reserved` means LoadLibrary or FreeLibrary: the process goes on without the module.
  const bool unloaded =
      reason == DLL_PROCESS_DETACH || (reason == DLL_PROCESS_ATTACH && answer == FALSE);
  if (unloaded && reserved == nullptr) __gnu_cxx::__freeres();
  return answer;
}

}  // namespace Windows
