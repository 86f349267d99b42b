// Windows: the tests' host of the real hollin.dll, loaded by path.

#include "plugin_host_win.h"

#include <gtest/gtest.h>

#include "core/exported_function_win.h"
#include "support/program_folder_win.h"

namespace PluginTest {
namespace {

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

}  // namespace

std::wstring ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH * 4);
  return std::wstring(path, length);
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
  const Windows::ScopedKernelObject thread(process.hThread);
  const Windows::ScopedKernelObject child(process.hProcess);
  WaitForSingleObject(child.Get(), INFINITE);
  DWORD exitCode = ~DWORD{0};
  GetExitCodeProcess(child.Get(), &exitCode);
  return exitCode;
}

DWORD RunChildTest(const std::wstring& filter, const wchar_t* childFlag) {
  const std::wstring exe = ModulePath(nullptr);
  SetEnvironmentVariableW(childFlag, L"1");
  const DWORD exitCode = RunToExit(exe, L"\"" + exe + L"\" --gtest_filter=" + filter);
  SetEnvironmentVariableW(childFlag, nullptr);
  return exitCode;
}

LoadedPlugin::LoadedPlugin() : LoadedPlugin(TestSupport::ProgramFolder() + L"hollin.dll") {}

LoadedPlugin::LoadedPlugin(const std::wstring& path) {
  module_.Set(LoadLibraryW(path.c_str()));
  const DWORD loadError = GetLastError();
  EXPECT_TRUE(module_.IsValid()) << "LoadLibraryW failed with " << loadError;
  if (!module_.IsValid()) return;
  using Windows::ExportedFunction;
  const HMODULE module = module_.Get();
  registerTraces = ExportedFunction<Hollin::RegisterTracesFunction>(module, "RegisterTraces");
  unregisterTraces = ExportedFunction<Hollin::UnregisterTracesFunction>(module, "UnregisterTraces");
  setEventHandler = ExportedFunction<Hollin::SetEventHandlerFunction>(module, "SetEventHandler");
  getLongErrorText = ExportedFunction<Hollin::GetLongErrorTextFunction>(module, "GetLongErrorText");
  freeExtendedErrorText =
      ExportedFunction<Hollin::FreeExtendedErrorTextFunction>(module, "FreeExtendedErrorText");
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
  std::wstring copy = text;
  plugin.freeExtendedErrorText(text);
  return copy;
}

std::vector<Received>& ReceivedEvents() {
  static std::vector<Received> received;
  return received;
}

void RecordEvent(EventManagement::Event* event) {
  ReceivedEvents().push_back(
      Received{*static_cast<JobManagement::JobMessageEvent*>(event), GetCurrentThreadId()});
}

void RecordingPluginTest::SetUp() {
  ReceivedEvents().clear();
  ASSERT_NE(plugin_.module(), nullptr);
  plugin_.setEventHandler(&RecordEvent);
}

void RecordingPluginTest::TearDown() { ReceivedEvents().clear(); }

std::wstring RecordingPluginTest::LongTextOf(const Common::ErrorRecord& record) {
  // The handle only reads the record: the library adds and drops one reference.
  const Common::Error handle(const_cast<Common::ErrorRecord*>(&record));
  return LongErrorText(plugin_, &handle);
}

}  // namespace PluginTest
