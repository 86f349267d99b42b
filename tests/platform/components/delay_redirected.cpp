// A delay-imported library that lies only in a folder off the search path, together with a
// library it imports, so that it loads only from its full path with its own folder searched.

#include "core/win32.h"

extern "C" __declspec(dllimport) int DelayRedirectedDependencyAnswer();

namespace {
// The activation context in force while the loader attached this library.
HANDLE contextAtLoad = INVALID_HANDLE_VALUE;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH && !::GetCurrentActCtx(&contextAtLoad))
    contextAtLoad = INVALID_HANDLE_VALUE;
  return TRUE;
}

extern "C" __declspec(dllexport) int DelayRedirectedAnswer() {
  return DelayRedirectedDependencyAnswer() + 1;
}

extern "C" __declspec(dllexport) void* DelayRedirectedContextAtLoad() { return contextAtLoad; }
