// Windows: a probe DLL: hollin.dll's entry point over a start-up of three steps. It writes what
// runs to the file named by HOLLIN_PROBE_LOG; with HOLLIN_PROBE_FAIL set, its second step fails. It
// also tells the path that its static constructors found as the plug-in's own, and throws and
// catches on the caller's thread.

#include <exception>
#include <stdexcept>
#include <string>

#include "core/scoped_handle_win.h"
#include "core/win32_win.h"
#include "platform/module_path_win.h"
#include "plugin/start_up.h"

namespace {

void Log(const char* what) {
  wchar_t path[MAX_PATH];
  if (!GetEnvironmentVariableW(L"HOLLIN_PROBE_LOG", path, MAX_PATH)) return;
  const Windows::ScopedFile file(CreateFileW(path, FILE_APPEND_DATA,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return;
  const std::string line = std::string(what) + "\n";
  DWORD written = 0;
  WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

extern "C" IMAGE_DOS_HEADER __ImageBase;

// Constructed by the C runtime, after the entry point has recorded the module handle; destroyed
// on FreeLibrary, while at process exit the entry point skips it.
struct StaticObject {
  StaticObject() {
    const bool known = Common::OwnModuleHandle() == reinterpret_cast<HMODULE>(&__ImageBase);
    Log(known ? "static constructor, module known" : "static constructor, module unknown");
  }
  ~StaticObject() { Log("static destructor"); }
} staticObject;

// The plug-in's own path as a static constructor sees it: the entry point stores the module
// handle before the C runtime runs any of them.
const std::wstring ownPathAtStaticInitialisation = Common::GetOwnModulePath();

// clang-format off
const Plugin::StartUpStep kSteps[] = {
    {[] { Log("start first"); }, [] { Log("stop first"); }},
    {[] {
       if (GetEnvironmentVariableW(L"HOLLIN_PROBE_FAIL", nullptr, 0)) throw std::runtime_error("fails");
       Log("start second");
     },
     [] { Log("stop second"); }},
    {[] { Log("start third"); }, nullptr},
};
// clang-format on
Plugin::StartUpSequence probeSequence(kSteps, 3);

}  // namespace

extern "C" __declspec(dllexport) const wchar_t* ProbeOwnPathAtStaticInitialisation() {
  return ownPathAtStaticInitialisation.c_str();
}

// Rounds of a throw caught on the calling thread, with another throw caught inside the handler
// and a rethrow of the first; the answer is how many rounds saw the exception state of the
// thread other than its own: one exception in flight while unwinding, none once caught, and the
// first exception handled again after the second.
extern "C" __declspec(dllexport) int ProbeExceptionRounds(int rounds) {
  struct Unwound {
    int& wrong;
    ~Unwound() {
      if (std::uncaught_exceptions() != 1) ++wrong;
    }
  };
  int wrong = 0;
  for (int round = 0; round < rounds; ++round) {
    try {
      const Unwound unwound{wrong};
      throw std::runtime_error("outer");
    } catch (const std::runtime_error& outer) {
      if (std::uncaught_exceptions() != 0) ++wrong;
      try {
        throw round;
      } catch (int inner) {
        if (inner != round) ++wrong;
      }
      try {
        throw;
      } catch (const std::runtime_error& again) {
        if (&again != &outer) ++wrong;
      }
    }
  }
  return wrong;
}

namespace Plugin {
bool StartUp() noexcept { return probeSequence.Start(); }
void ShutDown() noexcept { probeSequence.Stop(); }
}  // namespace Plugin
