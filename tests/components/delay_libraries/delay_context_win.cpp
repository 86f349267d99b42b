// Windows: a delay-imported library that remembers the activation context in force while the loader
// attached it.

#include "core/win32_win.h"

namespace {
HANDLE contextAtLoad = INVALID_HANDLE_VALUE;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH && !::GetCurrentActCtx(&contextAtLoad))
    contextAtLoad = INVALID_HANDLE_VALUE;
  return TRUE;
}

extern "C" __declspec(dllexport) void* DelayContextAtLoad() { return contextAtLoad; }
