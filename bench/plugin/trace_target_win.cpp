// Windows: the real hollin.dll, loaded from the benchmark's own folder as a host would.

#include "trace_target.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/exported_function_win.h"
#include "core/win32_win.h"

namespace TraceBench {

// Loads hollin.dll from the executable's folder, passes it the registrar and the handler, and
// stores its two error text exports in `target`; the trace callbacks arrive through `registrar`
// instead. A failed load ends the process with status 1.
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
  using Windows::ExportedFunction;
  // Default arguments do not apply through a function pointer, so all nine are passed.
  ExportedFunction<Hollin::RegisterTracesFunction>(library, "RegisterTraces")(registrar, 0, 0, 0, 0,
                                                                              0, 0, 0, 0);
  ExportedFunction<Hollin::SetEventHandlerFunction>(library, "SetEventHandler")(handler);
  // Both pointers lead into the library's code and are valid only while it stays loaded.
  target.getLongErrorText =
      ExportedFunction<Hollin::GetLongErrorTextFunction>(library, "GetLongErrorText");
  target.freeExtendedErrorText =
      ExportedFunction<Hollin::FreeExtendedErrorTextFunction>(library, "FreeExtendedErrorText");
}

}  // namespace TraceBench
