// A host that loads hollin.dll by its full path instead of linking its import library, so that it
// starts and goes on without tracing when the plug-in cannot start. It binds the five exports,
// traces from the main thread and from four threads of its own, and unloads the library once
// every one of them has stopped tracing.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "hollin/host.h"

namespace {

// This program's folder, with its final backslash. GetModuleFileNameW returns the buffer's size
// when it truncates (and leaves the text unterminated), so the buffer grows until the path fits.
std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      return path.substr(0, path.find_last_of(L'\\') + 1);
    }
    path.resize(path.size() * 2);
  }
}

// The one conversion of GetProcAddress's FARPROC to an export's own type. g++ lets void (*)()
// stand for any function type, so the two casts through it give no -Wcast-function-type warning.
template <typename Function>
Function BindExport(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

struct Exports {
  Hollin::RegisterTracesFunction registerTraces;
  Hollin::UnregisterTracesFunction unregisterTraces;
  Hollin::SetEventHandlerFunction setEventHandler;
  Hollin::GetLongErrorTextFunction getLongErrorText;
  Hollin::FreeExtendedErrorTextFunction freeExtendedErrorText;

  bool Complete() const {
    return registerTraces && unregisterTraces && setEventHandler && getLongErrorText &&
           freeExtendedErrorText;
  }
};

Exports BindExports(HMODULE library) {
  return {BindExport<Hollin::RegisterTracesFunction>(library, "RegisterTraces"),
          BindExport<Hollin::UnregisterTracesFunction>(library, "UnregisterTraces"),
          BindExport<Hollin::SetEventHandlerFunction>(library, "SetEventHandler"),
          BindExport<Hollin::GetLongErrorTextFunction>(library, "GetLongErrorText"),
          BindExport<Hollin::FreeExtendedErrorTextFunction>(library, "FreeExtendedErrorText")};
}

struct Callbacks {
  Hollin::MessageTrace message;
  Hollin::FormattedTrace formatted;
  Hollin::ErrorTrace error;
};

// The registrar's nine pointer-sized arguments: the three trace callbacks first, then a4..a9 of
// the RegisterTraces call, passed through untouched (RegisterTraces' own a2 and a3 give way to
// the second and third callback). This host passes the address of its Callbacks as a4 and leaves
// a5..a9 at 0. Whatever the registrar returns, RegisterTraces returns to the host.
std::intptr_t KeepCallbacks(Hollin::MessageTrace message, Hollin::FormattedTrace formatted,
                            Hollin::ErrorTrace error, Hollin::HostArgument callbacks,
                            Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument,
                            Hollin::HostArgument, Hollin::HostArgument) {
  *reinterpret_cast<Callbacks*>(callbacks) = {message, formatted, error};
  return 1;
}

// Calls never overlap (the library's lock is held), so plain counters suffice.
int events = 0;
int workerEvents = 0;
void CountEvent(EventManagement::Event* event) {
  const auto& job = *static_cast<JobManagement::JobMessageEvent*>(event);
  ++events;
  if (job.data.Module == 2) {
    ++workerEvents;
    return;
  }
  std::printf("level %u, module %u, code %u: %ls\n", job.level, job.data.Module, job.data.ErrorCode,
              job.message.c_str());
}

constexpr int kWorkers = 4;
constexpr int kTracesPerWorker = 250;

}  // namespace

int wmain() {
  // The full path and these flags search hollin.dll's own folder and the system's for what it
  // loads, never the current directory or PATH, where anyone could plant a hollin.dll.
  const std::wstring path = ProgramFolder() + L"hollin.dll";
  const HMODULE library = LoadLibraryExW(
      path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (library == nullptr) {
    // 1114 (ERROR_DLL_INIT_FAILED) when the plug-in could not start, such as without resource.dll.
    std::printf("hollin.dll not loaded (error %lu): going on without tracing\n", GetLastError());
    return 1;
  }
  const Exports hollin = BindExports(library);
  if (!hollin.Complete()) {
    std::printf("hollin.dll lacks an export\n");
    FreeLibrary(library);
    return 1;
  }
  std::printf("loaded hollin.dll from the program's folder\n");

  Callbacks callbacks{};
  // Through a pointer the default arguments of the header's declaration do not apply: all nine.
  hollin.registerTraces(&KeepCallbacks, 0, 0, reinterpret_cast<Hollin::HostArgument>(&callbacks), 0,
                        0, 0, 0, 0);
  hollin.setEventHandler(&CountEvent);
  callbacks.message(Hollin::kTraceLevelInformation, 1, 100, L"loaded by path");

  std::vector<std::thread> workers;
  for (int worker = 0; worker < kWorkers; ++worker) {
    workers.emplace_back([&callbacks, worker] {
      for (int i = 0; i < kTracesPerWorker; ++i) {
        callbacks.message(Hollin::kTraceLevelDetail, 2, worker * kTracesPerWorker + i, L"work");
      }
    });
  }
  // The callbacks and the handler's calls run in the library's code: every thread must have
  // stopped tracing before FreeLibrary.
  for (std::thread& worker : workers) worker.join();
  hollin.setEventHandler(nullptr);
  std::printf("%d events, %d of them from %d threads\n", events, workerEvents, kWorkers);

  // After this nothing of the library may be used: not the callbacks, and no exception or error
  // record that it made, since their operations live in its code.
  FreeLibrary(library);
  std::printf("unloaded\n");
  return events == 1 + kWorkers * kTracesPerWorker ? 0 : 1;
}
