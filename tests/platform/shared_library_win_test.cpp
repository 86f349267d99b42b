// Windows: libraries loaded by full path, and the search order of their dependencies.

#include "platform/shared_library_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scoped_handle_win.h"
#include "core/win32_win.h"
#include "errors/error.h"
#include "platform/module_path_win.h"
#include "support/program_folder_win.h"
#include "support/raised_error_win.h"

namespace {

using TestSupport::RaisedBy;

using Common::LoadSharedLibrary;
using Common::SharedLibrary;

const wchar_t kTestLibrary[] = L"platform_test_library.dll";

using AnswerFunction = int (*)();

// The HRESULT form that a Windows error code takes as an error's reason.
std::uint64_t AsReason(DWORD windowsCode) { return 0x80070000u | windowsCode; }

std::wstring WideToken(const Common::Error& error) {
  const wchar_t* token = error.GetWide("token");
  return token ? token : L"<none>";
}

TEST(SharedLibrary, LoadFailureNamesThePathAsPassedAndTheWindowsError) {
  const std::wstring folder = TestSupport::ProgramFolder();
  const std::wstring textFile =
      folder + L"not-a-library-" + std::to_wstring(::GetCurrentProcessId()) + L".dll";
  {
    const Windows::ScopedFile file(::CreateFileW(textFile.c_str(), GENERIC_WRITE, 0, nullptr,
                                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.IsValid());
    DWORD written = 0;
    ::WriteFile(file.Get(), "not a library", 13, &written, nullptr);
  }
  struct Row {
    std::wstring path;
    DWORD windowsCode;
  } const rows[] = {
      {folder + L"no-such-library.dll", ERROR_MOD_NOT_FOUND},
      {L"no-such-library.dll", ERROR_MOD_NOT_FOUND},
      {folder + L"no-such-folder\\..\\no-such-folder\\library.dll", ERROR_MOD_NOT_FOUND},
      {textFile, ERROR_BAD_EXE_FORMAT},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path.begin(), row.path.end()));
    const Common::Error error = RaisedBy([&] { LoadSharedLibrary(row.path, 0); });
    EXPECT_EQ(error.code(), 0x00000001u);
    EXPECT_EQ(WideToken(error), row.path);
    const Common::Error reason = Common::Reason(error);
    EXPECT_EQ(reason.code(), 0xFFF0u);
    EXPECT_EQ(reason.GetNumber("code"), AsReason(row.windowsCode));
  }
  ::DeleteFileW(textFile.c_str());
}

TEST(SharedLibrary, SymbolsFoundByName) {
  const auto library = LoadSharedLibrary(kTestLibrary, 0);
  auto answer = reinterpret_cast<AnswerFunction>(library->FindSymbol("HollinTestAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(library->GetSymbol("HollinTestAnswer"), reinterpret_cast<void*>(answer));
  // Names are exact: no other case, no decoration.
  EXPECT_EQ(library->FindSymbol("hollintestanswer"), nullptr);
  EXPECT_EQ(library->FindSymbol("_HollinTestAnswer"), nullptr);
}

TEST(SharedLibrary, MissingSymbolIsNullOrRaisesWithPathAndName) {
  const auto library = LoadSharedLibrary(kTestLibrary, 0);
  EXPECT_EQ(library->FindSymbol("NoSuchExport"), nullptr);

  const Common::Error error = RaisedBy([&] { library->GetSymbol("NoSuchExport"); });
  EXPECT_EQ(error.code(), 0x00000017u);
  EXPECT_EQ(WideToken(error), library->GetPath());
  ASSERT_NE(error.GetNarrow("subtoken"), nullptr);
  EXPECT_STREQ(error.GetNarrow("subtoken"), "NoSuchExport");
  const Common::Error reason = Common::Reason(error);
  EXPECT_EQ(reason.code(), 0xFFF0u);
  EXPECT_EQ(reason.GetNumber("code"), AsReason(ERROR_PROC_NOT_FOUND));
}

TEST(SharedLibrary, BareNameReportsTheFullPath) {
  const auto library = LoadSharedLibrary(kTestLibrary, 0);
  EXPECT_EQ(library->GetPath(), TestSupport::ProgramFolder() + kTestLibrary);
}

TEST(SharedLibrary, EachLoadHoldsTheModuleUntilItIsDestroyed) {
  const std::wstring path = TestSupport::ProgramFolder() + kTestLibrary;
  ASSERT_EQ(::GetModuleHandleW(path.c_str()), nullptr) << "loaded before the test";
  auto first = LoadSharedLibrary(path, 0);
  auto second = LoadSharedLibrary(path, 0);
  EXPECT_EQ(first->GetPath(), second->GetPath());
  auto answer = reinterpret_cast<AnswerFunction>(second->GetSymbol("HollinTestAnswer"));

  first.reset();
  EXPECT_NE(::GetModuleHandleW(path.c_str()), nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(reinterpret_cast<AnswerFunction>(second->GetSymbol("HollinTestAnswer"))(), 42);

  second.reset();
  EXPECT_EQ(::GetModuleHandleW(path.c_str()), nullptr);
}

TEST(SharedLibrary, DependenciesAreSearchedBesideTheLibraryUnlessAskedOtherwise) {
  const std::wstring path =
      TestSupport::ProgramFolder() + L"search-order\\search_order_dependent.dll";
  {
    const auto library = LoadSharedLibrary(path, 0);
    auto value = reinterpret_cast<AnswerFunction>(library->GetSymbol("HollinDependentValue"));
    EXPECT_EQ(value(), 42);
  }
  // Other bits mean nothing.
  EXPECT_NE(LoadSharedLibrary(path, ~Common::kSharedLibraryStandardSearch), nullptr);

  const Common::Error error =
      RaisedBy([&] { LoadSharedLibrary(path, Common::kSharedLibraryStandardSearch); });
  EXPECT_EQ(error.code(), 0x00000001u);
  EXPECT_EQ(WideToken(error), path);
  EXPECT_EQ(Common::Reason(error).GetNumber("code"), AsReason(ERROR_MOD_NOT_FOUND));
}

// The working directory for as long as the object lives.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::wstring& folder) {
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    previous.assign(size, L'\0');
    previous.resize(::GetCurrentDirectoryW(size, previous.data()));
    EXPECT_TRUE(::SetCurrentDirectoryW(folder.c_str()));
  }
  ~CurrentDirectory() { ::SetCurrentDirectoryW(previous.c_str()); }

 private:
  std::wstring previous;
};

TEST(SharedLibrary, SafeDirectoriesAreTheProgramsFolderAndTheSystemDirectory) {
  wchar_t system[MAX_PATH] = {};
  const UINT systemLength = ::GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_GT(systemLength, 0u);
  // Neither is in the working directory: each comes from its own folder.
  const CurrentDirectory elsewhere(TestSupport::ProgramFolder() + L"search-order");
  EXPECT_EQ(Common::LoadSharedLibraryFromSafeDirectories(L"version.dll")->GetPath(),
            std::wstring(system, systemLength) + L"\\version.dll");
  EXPECT_EQ(Common::LoadSharedLibraryFromSafeDirectories(kTestLibrary)->GetPath(),
            TestSupport::ProgramFolder() + kTestLibrary);
}

TEST(SharedLibrary, SafeDirectoriesLeaveOutTheWorkingDirectory) {
  const CurrentDirectory planted(TestSupport::ProgramFolder() + L"search-order");
  const std::wstring name = L"search_order_dependency.dll";
  const Common::Error error = RaisedBy([&] { Common::LoadSharedLibraryFromSafeDirectories(name); });
  EXPECT_EQ(error.code(), 0x00000001u);
  EXPECT_EQ(WideToken(error), name);
  EXPECT_EQ(Common::Reason(error).GetNumber("code"), AsReason(ERROR_MOD_NOT_FOUND));
  // The same name through the standard search order is found there.
  EXPECT_NE(LoadSharedLibrary(name, Common::kSharedLibraryStandardSearch), nullptr);
}

// Copies of the test library at paths of chosen lengths, in a folder of the test's own that is
// removed afterwards. Made through "\\?\" paths, which have no MAX_PATH limit.
class LongPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_NE(::GetTempPathW(MAX_PATH + 1, temp), 0u);
    wchar_t longTemp[1024] = {};
    ASSERT_NE(::GetLongPathNameW(temp, longTemp, 1024), 0u);
    root =
        std::wstring(longTemp) + L"hollin-long-paths-" + std::to_wstring(::GetCurrentProcessId());
    MakeFolder(root);
  }

  void TearDown() override {
    for (auto made = created.rbegin(); made != created.rend(); ++made) {
      const std::wstring extended = L"\\\\?\\" + made->path;
      if (made->isFolder)
        ::RemoveDirectoryW(extended.c_str());
      else
        ::DeleteFileW(extended.c_str());
    }
  }

  // A copy of the test library whose full path is exactly `length` characters long.
  std::wstring CopyWithPathLength(std::size_t length) {
    std::wstring folder = root + L"\\" + std::to_wstring(length);
    MakeFolder(folder);
    const std::size_t shortestName = std::wstring(L"\\a.dll").size();
    while (folder.size() + shortestName + 200 < length) {
      folder += L"\\" + std::wstring(200, L'd');
      MakeFolder(folder);
    }
    EXPECT_LE(folder.size() + shortestName, length) << "length too short for the test folder";
    const std::size_t stemLength = length - folder.size() - shortestName + 1;
    const std::wstring path = folder + L"\\" + std::wstring(stemLength, L'n') + L".dll";
    const std::wstring source = L"\\\\?\\" + TestSupport::ProgramFolder() + kTestLibrary;
    EXPECT_TRUE(::CopyFileW(source.c_str(), (L"\\\\?\\" + path).c_str(), TRUE));
    created.push_back({path, false});
    EXPECT_EQ(path.size(), length);
    return path;
  }

 private:
  void MakeFolder(const std::wstring& path) {
    ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr))
        << "cannot create a folder, error " << ::GetLastError();
    created.push_back({path, true});
  }

  struct Made {
    std::wstring path;
    bool isFolder;
  };
  std::wstring root;
  std::vector<Made> created;
};

TEST_F(LongPathTest, ModulePathsAreReadWhole) {
  const HMODULE tests = ::GetModuleHandleW(nullptr);
  for (std::size_t length : {259u, 260u, 261u, 300u, 519u, 520u, 521u, 1200u}) {
    SCOPED_TRACE("path of " + std::to_string(length) + " characters");
    const std::wstring path = CopyWithPathLength(length);
    const auto library = LoadSharedLibrary(path, 0);
    EXPECT_EQ(library->GetPath(), path);

    HMODULE module = nullptr;
    ASSERT_TRUE(::GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        static_cast<LPCWSTR>(library->GetSymbol("HollinTestAnswer")), &module));
    Common::SetOwnModuleHandle(module);
    EXPECT_EQ(Common::GetOwnModulePath(), path);
    Common::SetOwnModuleHandle(tests);
  }
}

TEST(OwnModulePath, IsTheStoredModulesPath) {
  Common::SetOwnModuleHandle(::GetModuleHandleW(nullptr));
  EXPECT_EQ(Common::OwnModuleHandle(), ::GetModuleHandleW(nullptr));
  EXPECT_EQ(Common::GetOwnModulePath(), TestSupport::ProgramFolder() + L"shared_library_tests.exe");

  const auto library = LoadSharedLibrary(kTestLibrary, 0);
  Common::SetOwnModuleHandle(::GetModuleHandleW(kTestLibrary));
  EXPECT_EQ(Common::GetOwnModulePath(), library->GetPath());
  Common::SetOwnModuleHandle(::GetModuleHandleW(nullptr));
}

}  // namespace
