#include "plugin_host.h"

#include <gtest/gtest.h>

namespace PluginTest {
namespace {

// The object whose constructor is inside registerTraces, null otherwise. CaptureCallbacks finds
// its target here, so two objects must not register at the same time on different threads.
LoadedPlugin* registering = nullptr;

std::intptr_t CaptureCallbacks(Hollin::MessageTrace message, Hollin::FormattedTrace formatted,
                               Hollin::ErrorTrace error, Hollin::HostArgument, Hollin::HostArgument,
                               Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument,
                               Hollin::HostArgument) {
  registering->message = message;
  registering->formatted = formatted;
  registering->error = error;
  return 1;
}

template <class Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

std::wstring ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH * 4);
  // The returned length leaves out the terminator; a failed call returns 0 and gives an empty
  // string.
  return std::wstring(path, length);
}

std::wstring ExecutableFolder() {
  const std::wstring path = ModulePath(nullptr);
  // Keeps the trailing separator so that a file name can be appended directly: C:\t\run.exe gives
  // C:\t\. With no separator, npos + 1 wraps to 0 and the result is empty.
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

DWORD RunToExit(const std::wstring& executable, std::wstring commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(executable.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                                      0, nullptr, nullptr, &startup, &process);
  const DWORD startError = GetLastError();
  EXPECT_TRUE(started) << "cannot start " << executable << ": error " << startError;
  if (!started) return ~DWORD{0};
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = ~DWORD{0};
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exitCode;
}

DWORD RunChildTest(const std::wstring& filter, const wchar_t* childFlag) {
  const std::wstring exe = ModulePath(nullptr);
  // The child inherits this environment, because RunToExit passes no block of its own, so the flag
  // has to be set before the start. Afterwards it is removed, not restored to an earlier value.
  SetEnvironmentVariableW(childFlag, L"1");
  // The path is quoted because it may contain spaces; the filter is not, so it must contain none.
  const DWORD exitCode = RunToExit(exe, L"\"" + exe + L"\" --gtest_filter=" + filter);
  SetEnvironmentVariableW(childFlag, nullptr);
  return exitCode;
}

LoadedPlugin::LoadedPlugin() : LoadedPlugin(ExecutableFolder() + L"hollin.dll") {}

LoadedPlugin::LoadedPlugin(const std::wstring& path) {
  module_ = LoadLibraryW(path.c_str());
  const DWORD loadError = GetLastError();
  EXPECT_NE(module_, nullptr) << "LoadLibraryW failed with " << loadError;
  if (!module_) return;
  registerTraces = Export<Hollin::RegisterTracesFunction>(module_, "RegisterTraces");
  unregisterTraces = Export<Hollin::UnregisterTracesFunction>(module_, "UnregisterTraces");
  setEventHandler = Export<Hollin::SetEventHandlerFunction>(module_, "SetEventHandler");
  getLongErrorText = Export<Hollin::GetLongErrorTextFunction>(module_, "GetLongErrorText");
  freeExtendedErrorText =
      Export<Hollin::FreeExtendedErrorTextFunction>(module_, "FreeExtendedErrorText");
  EXPECT_TRUE(registerTraces && unregisterTraces && setEventHandler && getLongErrorText &&
              freeExtendedErrorText);
  if (!registerTraces) return;
  registering = this;
  registerTraces(&CaptureCallbacks, 0, 0, 0, 0, 0, 0, 0, 0);
  registering = nullptr;
  EXPECT_TRUE(message && formatted && error);
}

std::wstring LongErrorText(const LoadedPlugin& plugin, const Common::Error* error) {
  wchar_t* text = plugin.getLongErrorText(error);
  // The copy has to be made before the library frees its buffer.
  std::wstring copy = text;
  plugin.freeExtendedErrorText(text);
  return copy;
}

std::vector<Received>& ReceivedEvents() {
  static std::vector<Received> received;
  return received;
}

void RecordEvent(EventManagement::Event* event) {
  // The cast is unchecked, so this handler suits only events that really are JobMessageEvent
  // objects.
  ReceivedEvents().push_back(
      Received{*static_cast<JobManagement::JobMessageEvent*>(event), GetCurrentThreadId()});
}

LoadedPlugin::~LoadedPlugin() {
  if (module_) FreeLibrary(module_);
}

}  // namespace PluginTest
