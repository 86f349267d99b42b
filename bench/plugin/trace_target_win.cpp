// Windows: the real hollin.dll, loaded from the benchmark's own folder as a host would.

#include "trace_target.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/win32.h"

namespace TraceBench {
namespace {

template <class Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

void ConnectTarget(Hollin::TraceRegistrar registrar, Hollin::EventHandler handler,
                   TraceTarget& target) {
  wchar_t path[4 * MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, 4 * MAX_PATH);
  std::wstring folder(path, length);
  folder.resize(folder.find_last_of(L"\\/") + 1);
  const HMODULE library = LoadLibraryW((folder + L"hollin.dll").c_str());  // kept loaded
  if (!library) {
    std::fprintf(stderr, "cannot load hollin.dll: error %lu\n", GetLastError());
    std::exit(1);
  }
  Export<Hollin::RegisterTracesFunction>(library, "RegisterTraces")(registrar, 0, 0, 0, 0, 0, 0,
                                                                    0, 0);
  Export<Hollin::SetEventHandlerFunction>(library, "SetEventHandler")(handler);
  target.getLongErrorText = Export<Hollin::GetLongErrorTextFunction>(library, "GetLongErrorText");
  target.freeExtendedErrorText =
      Export<Hollin::FreeExtendedErrorTextFunction>(library, "FreeExtendedErrorText");
}

}  // namespace TraceBench
