// Windows: hollin.dll's entry point, over a probe start-up that logs its steps: a failed start-up
// makes LoadLibrary fail cleanly; FreeLibrary undoes the steps in reverse order; process exit runs
// nothing at all; the C++ runtime's exception state is each thread's own and goes with the thread
// and with the module.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exported_function_win.h"
#include "core/scoped_handle_win.h"
#include "plugin_host_win.h"
#include "process_resources_win.h"
#include "support/program_folder_win.h"

namespace {

const std::wstring& ProbePath() {
  static const std::wstring path = TestSupport::ProgramFolder() + L"start_up_probe.dll";
  return path;
}

// The entry point records the module handle before the C runtime runs static constructors.
const std::string kConstructed = "static constructor, module known\n";

class ProbeLog {
 public:
  ProbeLog() {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    path_ =
        std::wstring(folder) + L"hollin-probe-" + std::to_wstring(GetCurrentProcessId()) + L".log";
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
  EXPECT_EQ(
      log.Read(),
      kConstructed +
          "start first\nstart second\nstart third\nstop second\nstop first\nstatic destructor\n");
}

TEST(DllStartUp, OwnModuleIsKnownBeforeStaticConstructors) {
  const Windows::ScopedModule module(LoadLibraryW(ProbePath().c_str()));
  ASSERT_TRUE(module.IsValid());
  using PathFunction = const wchar_t* (*)();
  const auto seen =
      Windows::ExportedFunction<PathFunction>(module.Get(), "ProbeOwnPathAtStaticInitialisation");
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

using ExceptionRounds = int (*)(int);

// A thread of Windows' own, so that nothing of a thread library of the test's is measured.
class WindowsThread {
 public:
  template <typename Function>
  explicit WindowsThread(Function& function)
      : handle_(CreateThread(nullptr, 0, &Run<Function>, &function, 0, nullptr)) {
    EXPECT_TRUE(handle_.IsValid()) << "CreateThread failed with " << GetLastError();
  }
  void Join() {
    if (handle_.IsValid()) WaitForSingleObject(handle_.Get(), INFINITE);
    handle_.Close();
  }

 private:
  template <typename Function>
  static DWORD WINAPI Run(void* function) {
    (*static_cast<Function*>(function))();
    return 0;
  }
  Windows::ScopedKernelObject handle_;
};

// Threads that throw and catch inside the module at once: each sees only its own exceptions. A
// thread's state is freed when it ends, the state of threads still running when the module goes.
TEST(DllStartUp, ExceptionStateIsEachThreadsOwnAndGoesWithThreadAndModule) {
  using PluginTest::FreeTlsIndexes;
  using PluginTest::HandlesInUse;
  using PluginTest::HeapBytesInUse;
  // One cycle first on each thread that is measured: what the C runtime keeps per thread and
  // the loader per process stays before the measure.
  const auto cycle = [] {
    const Windows::ScopedModule module(LoadLibraryW(ProbePath().c_str()));
    const auto rounds =
        Windows::ExportedFunction<ExceptionRounds>(module.Get(), "ProbeExceptionRounds");
    return rounds ? rounds(10) : -1;
  };
  EXPECT_EQ(cycle(), 0);

  // A thread that throws inside the module and still runs when the module goes.
  ExceptionRounds rounds = nullptr;
  int runningWarmUp = -1;
  int runningWrong = -1;
  const Windows::ScopedKernelObject ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const Windows::ScopedKernelObject call(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const Windows::ScopedKernelObject called(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const Windows::ScopedKernelObject end(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  auto runningBody = [&] {
    runningWarmUp = cycle();
    SetEvent(ready.Get());
    WaitForSingleObject(call.Get(), INFINITE);
    runningWrong = rounds ? rounds(10) : -1;
    SetEvent(called.Get());
    WaitForSingleObject(end.Get(), INFINITE);
  };
  WindowsThread running(runningBody);
  // Whichever way the test ends, the thread ends before what it refers to.
  struct EndRunning {
    const Windows::ScopedKernelObject& call;
    const Windows::ScopedKernelObject& end;
    WindowsThread& running;
    ~EndRunning() {
      SetEvent(call.Get());
      SetEvent(end.Get());
      running.Join();
    }
  } endRunning{call, end, running};
  WaitForSingleObject(ready.Get(), INFINITE);
  EXPECT_EQ(runningWarmUp, 0);

  const std::uint32_t tlsBeforeLoad = FreeTlsIndexes();
  const std::uint64_t handlesBeforeLoad = HandlesInUse();
  const std::uint64_t heapBeforeLoad = HeapBytesInUse();
  const HMODULE module = LoadLibraryW(ProbePath().c_str());
  ASSERT_NE(module, nullptr);
  rounds = Windows::ExportedFunction<ExceptionRounds>(module, "ProbeExceptionRounds");
  ASSERT_NE(rounds, nullptr);
  EXPECT_EQ(rounds(10), 0);  // this thread's state, freed only with the module

  const std::uint64_t heapLoaded = HeapBytesInUse();
  {
    constexpr int kThreads = 8;
    int wrong[kThreads];
    struct Body {
      ExceptionRounds rounds;
      int* wrong;
      void operator()() const { *wrong = rounds(2000); }
    } bodies[kThreads];
    std::vector<WindowsThread> threads;
    threads.reserve(kThreads);
    for (int i = 0; i < kThreads; ++i) {
      bodies[i] = Body{rounds, &wrong[i]};
      threads.emplace_back(bodies[i]);
    }
    for (WindowsThread& thread : threads) thread.Join();
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(wrong[i], 0) << "thread " << i;
  }
  // Kept, the ended threads' blocks would add 8 blocks of 32 bytes.
  EXPECT_EQ(HeapBytesInUse(), heapLoaded) << "the ended threads' exception state stayed";

  SetEvent(call.Get());
  WaitForSingleObject(called.Get(), INFINITE);
  EXPECT_EQ(runningWrong, 0);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(HeapBytesInUse(), heapBeforeLoad) << "heap bytes kept by the module's threads";
  EXPECT_EQ(HandlesInUse(), handlesBeforeLoad) << "handles kept by the module's threads";
  EXPECT_EQ(FreeTlsIndexes(), tlsBeforeLoad) << "TLS indexes kept by the module";
}

}  // namespace
