// hollin.dll's entry point, over a probe start-up that logs its steps: a failed start-up makes
// LoadLibrary fail cleanly; FreeLibrary undoes the steps in reverse order; process exit runs
// nothing at all.

#include <gtest/gtest.h>

#include <string>

#include "core/exported_function.h"
#include "core/scoped_handle.h"
#include "plugin_host.h"

namespace {

const std::wstring& ProbePath() {
  static const std::wstring path = PluginTest::ExecutableFolder() + L"start_up_probe.dll";
  return path;
}

// The entry point records the module handle before the C runtime runs static constructors.
const std::string kConstructed = "static constructor, module known\n";

class ProbeLog {
 public:
  ProbeLog() {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    path_ = std::wstring(folder) + L"hollin-probe-" + std::to_wstring(GetCurrentProcessId()) + L".log";
    DeleteFileW(path_.c_str());
    SetEnvironmentVariableW(L"HOLLIN_PROBE_LOG", path_.c_str());
  }
  ~ProbeLog() {
    DeleteFileW(path_.c_str());
    SetEnvironmentVariableW(L"HOLLIN_PROBE_LOG", nullptr);
    SetEnvironmentVariableW(L"HOLLIN_PROBE_FAIL", nullptr);
  }
  std::string Read() const {
    std::string text;
    const Windows::ScopedFile file(CreateFileW(path_.c_str(), GENERIC_READ,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read)
      text.append(buffer, read);
    return text;
  }

 private:
  std::wstring path_;
};

TEST(DllStartUp, FailureMakesLoadLibraryFailAndUndoesTheDoneSteps) {
  ProbeLog log;
  SetEnvironmentVariableW(L"HOLLIN_PROBE_FAIL", L"1");
  for (int attempt = 0; attempt < 2; ++attempt) {
    SetLastError(0xDEADBEEF);
    const HMODULE module = LoadLibraryW(ProbePath().c_str());
    const DWORD error = GetLastError();
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  }
  // Each attempt: the first step undone, the third never begun; the runtime cleans up after the
  // failed load.
  const std::string once = kConstructed + "start first\nstop first\nstatic destructor\n";
  EXPECT_EQ(log.Read(), once + once);
}

TEST(DllStartUp, FreeLibraryUndoesTheStepsInReverse) {
  ProbeLog log;
  const HMODULE module = LoadLibraryW(ProbePath().c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(log.Read(), kConstructed + "start first\nstart second\nstart third\n");
  FreeLibrary(module);
  EXPECT_EQ(log.Read(), kConstructed +
                            "start first\nstart second\nstart third\nstop second\nstop first\nstatic destructor\n");
}

TEST(DllStartUp, OwnModuleIsKnownBeforeStaticConstructors) {
  const Windows::ScopedModule module(LoadLibraryW(ProbePath().c_str()));
  ASSERT_TRUE(module.IsValid());
  using PathFunction = const wchar_t* (*)();
  const auto seen = Windows::ExportedFunction<PathFunction>(module.Get(),
                                                            "ProbeOwnPathAtStaticInitialisation");
  ASSERT_NE(seen, nullptr);
  const std::wstring path = PluginTest::ModulePath(module.Get());
  ASSERT_FALSE(path.empty());
  // Not the executable's path, which an unset handle would give.
  EXPECT_STREQ(seen(), path.c_str());
}

// Run in a child process by the test below: loads the probe and lets the process end with it.
TEST(DllStartUpChild, LoadAndExit) {
  if (!GetEnvironmentVariableW(L"HOLLIN_PROBE_CHILD", nullptr, 0)) GTEST_SKIP() << "child only";
  ASSERT_NE(LoadLibraryW(ProbePath().c_str()), nullptr);
}

TEST(DllStartUp, ProcessExitRunsNoCleanUp) {
  ProbeLog log;
  EXPECT_EQ(PluginTest::RunChildTest(L"DllStartUpChild.LoadAndExit", L"HOLLIN_PROBE_CHILD"), 0u);
  EXPECT_EQ(log.Read(), kConstructed + "start first\nstart second\nstart third\n");
}

}  // namespace
