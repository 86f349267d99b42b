// Windows: the load benchmark's second peer: the plain DLL (built from the same source) plus an
// import of advapi32, which hollin.dll needs for the registry and its random source. The two peers'
// difference is what that import alone costs each load.

#include "core/win32_win.h"

extern "C" __declspec(dllexport) LSTATUS KeyExists(const wchar_t* path) {
  HKEY key = nullptr;
  const LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key);
  if (status == ERROR_SUCCESS) RegCloseKey(key);
  return status;
}
