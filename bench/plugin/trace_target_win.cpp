// Windows: the real hollin.dll, loaded from the benchmark's own folder as a host would.

#include "trace_target.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/win32.h"

namespace TraceBench {
namespace {

std::uint64_t delivered = 0;  // written under the plug-in lock only
void CountingHandler(EventManagement::Event*) { ++delivered; }

Hollin::MessageTrace callback = nullptr;
std::intptr_t Keep(Hollin::MessageTrace message, Hollin::FormattedTrace, Hollin::ErrorTrace,
                   Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument,
                   Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument) {
  callback = message;
  return 0;
}

template <class Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

Hollin::MessageTrace SetUp() {
  wchar_t path[4 * MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, 4 * MAX_PATH);
  std::wstring folder(path, length);
  folder.resize(folder.find_last_of(L"\\/") + 1);
  const HMODULE library = LoadLibraryW((folder + L"hollin.dll").c_str());  // kept loaded
  if (!library) {
    std::fprintf(stderr, "cannot load hollin.dll: error %lu\n", GetLastError());
    std::exit(1);
  }
  Export<Hollin::RegisterTracesFunction>(library, "RegisterTraces")(&Keep, 0, 0, 0, 0, 0, 0, 0, 0);
  Export<Hollin::SetEventHandlerFunction>(library, "SetEventHandler")(&CountingHandler);
  return callback;
}

}  // namespace

Hollin::MessageTrace MessageTraceCallback() {
  static const Hollin::MessageTrace once = SetUp();
  return once;
}

std::uint64_t DeliveredEvents() { return delivered; }

}  // namespace TraceBench
