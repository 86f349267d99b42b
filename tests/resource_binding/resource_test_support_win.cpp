// Windows: the resource tests' folders and registered resource library.

#include "resource_binding/resource_test_support_win.h"

#include "core/exported_function_win.h"
#include "platform/layer_nt_win.h"
#include "platform/module_path_win.h"
#include "resource_binding/bound_files_win.h"
#include "resource_binding/bound_strings_win.h"
#include "support/program_folder_win.h"

namespace ResourcesTest {
namespace {

const wchar_t kCommonComponentsKey[] = L"SOFTWARE\\Velmora\\Stonewick\\CommonComponents";
const wchar_t kValueName[] = L"resource.dll";
const wchar_t kStandInPlugin[] = L"stand_in_plugin.dll";

std::wstring CurrentDirectory() {
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(size, L'\0');
  folder.resize(::GetCurrentDirectoryW(size, folder.data()));
  return folder;
}

}  // namespace

std::wstring VariantPath(const std::wstring& variant) {
  return TestSupport::ProgramFolder() + variant + L"\\resource.dll";
}

OwnModule::OwnModule(const std::wstring& folder)
    : path_(TestSupport::ProgramFolder() + folder + L"\\" + kStandInPlugin) {
  module_.Set(::LoadLibraryExW(path_.c_str(), nullptr, 0));
  EXPECT_TRUE(module_.IsValid()) << "cannot load the stand-in plug-in";
  Common::SetOwnModuleHandle(module_.Get());
}

OwnModule::~OwnModule() { Common::SetOwnModuleHandle(nullptr); }

LibraryLog::LibraryLog(const std::wstring& variant) {
  module_.Set(::LoadLibraryExW(VariantPath(variant).c_str(), nullptr, 0));
  EXPECT_TRUE(module_.IsValid()) << "cannot load the test resource library";
  calls_ = Windows::ExportedFunction<decltype(calls_)>(module_.Get(), "TestResourceCalls");
  clear_ = Windows::ExportedFunction<decltype(clear_)>(module_.Get(), "ClearTestResourceCalls");
  Clear();
}

std::wstring LibraryLog::Calls() const { return calls_ ? calls_() : L"<no log>"; }

void LibraryLog::Clear() const {
  if (clear_) clear_();
}

ResourceTest::ResourceTest()
    : registry_(kCommonComponentsKey, kValueName), previousDirectory_(CurrentDirectory()) {
  registry_.Remove();
  // The registry is read through the Windows operation table, as in the plug-in.
  EXPECT_TRUE(Windows::CreateLayerNT());
  ::SetCurrentDirectoryW((TestSupport::ProgramFolder() + L"planted").c_str());
}

ResourceTest::~ResourceTest() {
  ::SetCurrentDirectoryW(previousDirectory_.c_str());
  Windows::ReleaseLayerNT();
}

void ResourceTest::TearDown() {
  ReleaseBindings();
  SetBesideTestProgram(false);
}

void ResourceTest::ReleaseBindings() {
  Resources::ReleaseResourceStrings();
  Resources::ReleaseResourceDataFile();
}

void ResourceTest::RegisterLibrary(const std::wstring& path) { registry_.Set(REG_SZ, path); }

void ResourceTest::UnregisterLibrary() { registry_.Remove(); }

void ResourceTest::SetBesideTestProgram(bool present) {
  const std::wstring copy = TestSupport::ProgramFolder() + L"resource.dll";
  if (present) {
    ASSERT_TRUE(::CopyFileW(VariantPath(L"executable-folder").c_str(), copy.c_str(), FALSE))
        << "cannot copy the library beside the test program, error " << ::GetLastError();
  } else if (!::DeleteFileW(copy.c_str())) {
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND))
        << "cannot remove the library beside the test program";
  }
}

std::wstring WideParameter(const Common::Error& error, const char* name) {
  const wchar_t* value = error.GetWide(name);
  return value ? value : L"<none>";
}

std::wstring BoundLibraryName() { return Resources::GetResourceString("library-name"); }

}  // namespace ResourcesTest
