#pragma once
// Windows: a host of hollin.dll for the tests: loads the real library by path, finds its exports by
// name and registers to obtain the trace callbacks. It uses nothing of the library but its public
// header.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scoped_handle_win.h"
#include "core/win32_win.h"
#include "hollin/host.h"

namespace PluginTest {

// The full path of a loaded module; null names the running executable.
std::wstring ModulePath(HMODULE module);

// Runs `executable` in a new process, with `commandLine` as its whole command line, and returns
// its exit code once it has ended. A process that cannot be started is a test failure.
DWORD RunToExit(const std::wstring& executable, std::wstring commandLine);

// Runs this test program once more as a child process with `--gtest_filter=<filter>` and the
// environment variable `childFlag` set to 1, waits for it and returns its exit code as RunToExit
// does.
DWORD RunChildTest(const std::wstring& filter, const wchar_t* childFlag);

class LoadedPlugin {
 public:
  LoadedPlugin();  // loads hollin.dll and registers; a failure is a test failure
  explicit LoadedPlugin(const std::wstring& path);  // the same with the hollin.dll at `path`
  ~LoadedPlugin() = default;                        // FreeLibrary
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;

  HMODULE module() const { return module_.Get(); }
  Hollin::RegisterTracesFunction registerTraces = nullptr;
  Hollin::UnregisterTracesFunction unregisterTraces = nullptr;
  Hollin::SetEventHandlerFunction setEventHandler = nullptr;
  Hollin::GetLongErrorTextFunction getLongErrorText = nullptr;
  Hollin::FreeExtendedErrorTextFunction freeExtendedErrorText = nullptr;
  Hollin::MessageTrace message = nullptr;
  Hollin::FormattedTrace formatted = nullptr;
  Hollin::ErrorTrace error = nullptr;

 private:
  Windows::ScopedModule module_;
};

// The long error text of `error` as hollin.dll renders it, freed through the library.
std::wstring LongErrorText(const LoadedPlugin& plugin, const Common::Error* error);

// What the recording handler has seen: a copy of every event and the thread it came on.
struct Received {
  JobManagement::JobMessageEvent event;
  DWORD thread;
};
std::vector<Received>& ReceivedEvents();
void RecordEvent(EventManagement::Event* event);  // an EventHandler

// A test with hollin.dll loaded and its events going to RecordEvent, seen from a clean list.
class RecordingPluginTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The long error text of a host-made record, through the library.
  std::wstring LongTextOf(const Common::ErrorRecord& record);

  LoadedPlugin plugin_;
};

}  // namespace PluginTest
