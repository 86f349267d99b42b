// Windows: the hooks in this program's own delay-load helper, reached through real delay-imported
// libraries: delay_absent.dll exists nowhere, delay_beside.dll lies beside the tests and lacks a
// function, delay_incomplete.dll lies off the search path and lacks a function by name and one by
// ordinal, delay_redirected.dll lies off the search path with a library it needs.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "components/delay_load_controller_win.h"
#include "components/delay_load_hooks_win.h"
#include "core/exported_function_win.h"
#include "core/scoped_handle_win.h"
#include "core/win32_win.h"
#include "errors/error.h"
#include "platform/module_path_win.h"
#include "support/program_folder_win.h"
#include "support/raised_error_win.h"

extern "C" {
int DelayAbsentAnswer();
int DelayBesideMissing();
int DelayIncompleteAnswer();
int DelayIncompleteMissing();
int DelayIncompleteMissingOrdinal();
int DelayRedirectedAnswer();
}

namespace {

using TestSupport::RaisedBy;

constexpr std::uint32_t kLibraryNotLoaded = 0x00140FA1;
constexpr std::uint32_t kFunctionNameNotFound = 0x00140FA2;
constexpr std::uint32_t kFunctionNumberNotFound = 0x00140FA3;

// The HRESULT form that a Windows error code takes as an error's reason.
std::uint64_t AsReason(DWORD windowsCode) { return windowsCode ? 0x80070000u | windowsCode : 0; }

std::wstring WideParameter(const Common::Error& error, const char* name) {
  const wchar_t* text = error.GetWide(name);
  return text ? text : L"<none>";
}

std::string NarrowParameter(const Common::Error& error, const char* name) {
  const char* text = error.GetNarrow(name);
  return text ? text : "<none>";
}

// What the failure hook raised: the kind's names, the path and the Windows reason; the function
// as text or number where the kind has one.
struct Raised {
  std::uint32_t code;
  std::wstring path;
  std::string names;
  std::string functionName;  // "<none>" for the kinds without a narrow function
  std::uint64_t functionNumber;
  std::uint64_t reason;
};

void ExpectRaised(const Common::Error& error, const Raised& expected) {
  EXPECT_EQ(error.code(), expected.code);
  EXPECT_EQ(WideParameter(error, "path"), expected.path);
  EXPECT_STREQ(error.GetNames(), expected.names.c_str());
  EXPECT_EQ(NarrowParameter(error, "function"), expected.functionName);
  EXPECT_EQ(error.GetNumber("function"), expected.functionNumber);
  const Common::Error reason = Common::Reason(error);
  EXPECT_EQ(reason.code(), Common::kWindowsErrorCode);
  EXPECT_EQ(reason.GetNumber("code"), expected.reason);
}

class DelayLoadHooks : public ::testing::Test {
 protected:
  void SetUp() override { Windows::GetDelayLoadController(); }
  void TearDown() override { Windows::ReleaseDelayLoadController(); }
};

TEST_F(DelayLoadHooks, ControllerInstallsThemAndItsReleasePutsBackWhatWasThere) {
  EXPECT_EQ(__pfnDliNotifyHook2, &Windows::DelayLoadNotifyHook);
  EXPECT_EQ(__pfnDliFailureHook2, &Windows::DelayLoadFailureHook);
  Windows::ReleaseDelayLoadController();
  EXPECT_EQ(__pfnDliNotifyHook2, nullptr);
  EXPECT_EQ(__pfnDliFailureHook2, nullptr);
}

TEST_F(DelayLoadHooks, ALibraryThatCannotBeLoadedIsReportedByItsPath) {
  const std::wstring recorded = TestSupport::ProgramFolder() + L"nowhere\\delay_absent.dll";
  struct Row {
    const char* description;
    bool record;
    std::wstring path;
  } const rows[] = {
      {"without a recorded path: the bare name", false, L"delay_absent.dll"},
      {"with a recorded path: that path", true, recorded},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.description);
    if (row.record)
      Windows::GetDelayLoadController().SetLibraryPath(L"DELAY_ABSENT.DLL", recorded, nullptr);
    ExpectRaised(
        RaisedBy([] { DelayAbsentAnswer(); }),
        {kLibraryNotLoaded, row.path, "path,$module", "<none>", 0, AsReason(ERROR_MOD_NOT_FOUND)});
  }
}

TEST_F(DelayLoadHooks, AMissingFunctionIsReportedByNameOrByOrdinal) {
  const std::wstring incomplete =
      TestSupport::ProgramFolder() + L"delay-elsewhere\\delay_incomplete.dll";
  Windows::GetDelayLoadController().SetLibraryPath(L"delay_incomplete.dll", incomplete, nullptr);
  // The library loads from its recorded path; only the two functions are missing.
  ASSERT_EQ(DelayIncompleteAnswer(), 4002);

  struct Row {
    const char* description;
    std::function<void()> call;
    Raised raised;
    // clang-format off
  } const rows[] = {
      {"by name, from the search path: the bare name",
       [] { DelayBesideMissing(); },
       {kFunctionNameNotFound, L"delay_beside.dll", "path,function,$module",
        "DelayBesideMissing", 0, AsReason(ERROR_PROC_NOT_FOUND)}},
      {"by name, from a recorded path",
       [] { DelayIncompleteMissing(); },
       {kFunctionNameNotFound, incomplete, "path,function,$module", "DelayIncompleteMissing", 0,
        AsReason(ERROR_PROC_NOT_FOUND)}},
      {"by ordinal, from a recorded path",
       [] { DelayIncompleteMissingOrdinal(); },
       {kFunctionNumberNotFound, incomplete, "path,function,$module", "<none>", 77,
        AsReason(ERROR_PROC_NOT_FOUND)}},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.description);
    ExpectRaised(RaisedBy(row.call), row.raised);
  }
}

TEST_F(DelayLoadHooks, ARecordedPathRedirectsTheLoadAndTheControllerGivesTheLibraryBack) {
  const std::wstring folder = TestSupport::ProgramFolder() + L"delay-redirected";
  const std::wstring path = folder + L"\\delay_redirected.dll";
  // Off the search path, the library is not found by its name.
  ExpectRaised(RaisedBy([] { DelayRedirectedAnswer(); }),
               {kLibraryNotLoaded, L"delay_redirected.dll", "path,$module", "<none>", 0,
                AsReason(ERROR_MOD_NOT_FOUND)});

  // Recorded, it loads from its path, and the library it needs from the same folder.
  Windows::GetDelayLoadController().SetLibraryPath(L"Delay_Redirected.dll", path, nullptr);
  EXPECT_EQ(DelayRedirectedAnswer(), 4001);
  EXPECT_EQ(Common::ModuleFileName(::GetModuleHandleW(L"delay_redirected.dll")), path);

  // Nothing else holds the library, so the release unloads it. Its import slot in this program
  // still leads there: nothing here calls it again.
  Windows::ReleaseDelayLoadController();
  EXPECT_EQ(::GetModuleHandleW(L"delay_redirected.dll"), nullptr);
  EXPECT_EQ(::GetModuleHandleW(L"delay_redirected_dependency.dll"), nullptr);
}

TEST(DelayLoadActivationContext, ARecordedLibraryLoadsInTheContextOfTheModuleThatImportsIt) {
  const Windows::ScopedModule host(::LoadLibraryW(L"delay_host.dll"));
  ASSERT_TRUE(host.IsValid()) << ::GetLastError();
  using Windows::ExportedFunction;
  const auto ownContext = ExportedFunction<void* (*)()>(host.Get(), "DelayHostOwnContext");
  const auto contextOfRecordedLoad =
      ExportedFunction<void* (*)(const wchar_t*)>(host.Get(), "DelayHostContextOfRecordedLoad");
  const auto release = ExportedFunction<void (*)()>(host.Get(), "DelayHostRelease");
  ASSERT_TRUE(ownContext && contextOfRecordedLoad && release);

  void* const context = ownContext();
  ASSERT_NE(context, nullptr) << "the module's manifest gives it a context of its own";
  ASSERT_NE(context, INVALID_HANDLE_VALUE);
  const std::wstring path = TestSupport::ProgramFolder() + L"delay-context\\delay_context.dll";
  EXPECT_EQ(contextOfRecordedLoad(path.c_str()), context);
  release();
}

TEST_F(DelayLoadHooks, WithoutARecordTheFailureHookReportsAnEmptyPathAndNoWindowsError) {
  struct Row {
    unsigned notification;
    Raised raised;
  } const rows[] = {
      {dliFailLoadLib, {kLibraryNotLoaded, L"", "path,$module", "<none>", 0, 0}},
      {dliFailGetProc, {kFunctionNameNotFound, L"", "path,function,$module", "", 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.notification);
    ExpectRaised(RaisedBy([&] { Windows::DelayLoadFailureHook(row.notification, nullptr); }),
                 row.raised);
  }
}

TEST_F(DelayLoadHooks, EachHookAnswersOnlyItsOwnNotifications) {
  // A recorded library that loads, so that a notification handled by mistake shows.
  wchar_t system[MAX_PATH] = {};
  ASSERT_NE(::GetSystemDirectoryW(system, MAX_PATH), 0u);
  Windows::GetDelayLoadController().SetLibraryPath(
      L"kernel32.dll", std::wstring(system) + L"\\kernel32.dll", nullptr);
  DelayLoadInfo info = {};
  info.cb = sizeof info;
  info.szDll = "KERNEL32.dll";
  info.dlp.fImportByName = TRUE;
  info.dlp.szProcName = "GetVersion";
  EXPECT_EQ(reinterpret_cast<HMODULE>(Windows::DelayLoadNotifyHook(dliNotePreLoadLibrary, &info)),
            ::GetModuleHandleW(L"kernel32.dll"));
  for (const unsigned notification : {dliStartProcessing, dliNotePreGetProcAddress,
                                      dliNoteEndProcessing, dliFailLoadLib, dliFailGetProc}) {
    SCOPED_TRACE(notification);
    EXPECT_EQ(Windows::DelayLoadNotifyHook(notification, &info), nullptr);
  }
  for (const unsigned notification : {dliStartProcessing, dliNotePreLoadLibrary,
                                      dliNotePreGetProcAddress, dliNoteEndProcessing}) {
    SCOPED_TRACE(notification);
    EXPECT_EQ(Windows::DelayLoadFailureHook(notification, &info), nullptr);
  }
}

}  // namespace
