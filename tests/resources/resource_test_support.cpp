#include "resources/resource_test_support.h"

#include "platform/layer_nt.h"
#include "platform/module_path.h"
#include "resources/resource_files.h"
#include "resources/resource_strings.h"

namespace ResourcesTest {
namespace {

const wchar_t* const kKeyPath[] = {L"SOFTWARE\\Velmora", L"SOFTWARE\\Velmora\\Stonewick",
                                   L"SOFTWARE\\Velmora\\Stonewick\\CommonComponents"};
const wchar_t kCommonComponentsKey[] = L"SOFTWARE\\Velmora\\Stonewick\\CommonComponents";
const wchar_t kValueName[] = L"resource.dll";
const wchar_t kStandInPlugin[] = L"stand_in_plugin.dll";

bool KeyExists(const wchar_t* path) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  ::RegCloseKey(key);
  return true;
}

HKEY OpenCommonComponents() {
  HKEY key = nullptr;
  const LSTATUS status = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kCommonComponentsKey, 0, nullptr,
                                           0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  EXPECT_EQ(status, ERROR_SUCCESS) << "cannot open the common components key";
  return key;
}

// Stores exactly `size` bytes: RegSetValueExW adds a terminator to a string whose buffer holds
// a NUL right after the data, so the buffer is given two bytes more that are not NUL.
void SetValue(HKEY key, DWORD type, const BYTE* data, DWORD size) {
  std::vector<BYTE> padded(data, data + size);
  padded.push_back(0xFF);
  padded.push_back(0xFF);
  EXPECT_EQ(::RegSetValueExW(key, kValueName, 0, type, padded.data(), size), ERROR_SUCCESS);
}

std::wstring CurrentDirectory() {
  // The first call returns the size with the terminating null, the second the length without it: 8
  // and then 7 for C:\work.
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(size, L'\0');
  folder.resize(::GetCurrentDirectoryW(size, folder.data()));
  return folder;
}

}  // namespace

std::wstring TestsFolder() {
  const std::wstring program = Common::ModuleFileName(::GetModuleHandleW(nullptr));
  return program.substr(0, program.rfind(L'\\'));
}

std::wstring VariantPath(const std::wstring& variant) {
  return TestsFolder() + L"\\" + variant + L"\\resource.dll";
}

RegisteredLibrary::RegisteredLibrary() {
  for (const wchar_t* path : kKeyPath)
    if (!KeyExists(path)) createdKeys_.push_back(path);
  HKEY key = OpenCommonComponents();
  DWORD size = 0;
  if (::RegQueryValueExW(key, kValueName, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
    hadValue_ = true;
    data_.resize(size);
    ::RegQueryValueExW(key, kValueName, nullptr, &type_, data_.data(), &size);
    ::RegDeleteValueW(key, kValueName);
  }
  ::RegCloseKey(key);
}

RegisteredLibrary::~RegisteredLibrary() {
  HKEY key = OpenCommonComponents();
  if (hadValue_)
    SetValue(key, type_, data_.data(), static_cast<DWORD>(data_.size()));
  else
    ::RegDeleteValueW(key, kValueName);
  ::RegCloseKey(key);
  for (auto created = createdKeys_.rbegin(); created != createdKeys_.rend(); ++created)
    EXPECT_EQ(::RegDeleteKeyW(HKEY_LOCAL_MACHINE, created->c_str()), ERROR_SUCCESS);
}

void RegisteredLibrary::Set(const std::wstring& path) {
  HKEY key = OpenCommonComponents();
  SetValue(key, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
           static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
}

void RegisteredLibrary::Remove() {
  HKEY key = OpenCommonComponents();
  ::RegDeleteValueW(key, kValueName);
  ::RegCloseKey(key);
}

OwnModule::OwnModule(const std::wstring& folder)
    : path_(TestsFolder() + L"\\" + folder + L"\\" + kStandInPlugin) {
  module_ = ::LoadLibraryExW(path_.c_str(), nullptr, 0);
  EXPECT_NE(module_, nullptr) << "cannot load the stand-in plug-in";
  Common::SetOwnModuleHandle(module_);
}

OwnModule::~OwnModule() {
  Common::SetOwnModuleHandle(nullptr);
  if (module_) ::FreeLibrary(module_);
}

LibraryLog::LibraryLog(const std::wstring& variant) {
  module_ = ::LoadLibraryExW(VariantPath(variant).c_str(), nullptr, 0);
  EXPECT_NE(module_, nullptr) << "cannot load the test resource library";
  if (!module_) return;
  calls_ = reinterpret_cast<const wchar_t* (*)()>(
      reinterpret_cast<void*>(::GetProcAddress(module_, "TestResourceCalls")));
  clear_ = reinterpret_cast<void (*)()>(
      reinterpret_cast<void*>(::GetProcAddress(module_, "ClearTestResourceCalls")));
  Clear();
}

LibraryLog::~LibraryLog() {
  if (module_) ::FreeLibrary(module_);
}

std::wstring LibraryLog::Calls() const { return calls_ ? calls_() : L"<no log>"; }

void LibraryLog::Clear() const {
  if (clear_) clear_();
}

ResourceTest::ResourceTest() : previousDirectory_(CurrentDirectory()) {
  // The registry is read through the Windows operation table, as in the plug-in.
  EXPECT_TRUE(Windows::CreateLayerNT());
  ::SetCurrentDirectoryW((TestsFolder() + L"\\planted").c_str());
}

ResourceTest::~ResourceTest() {
  ::SetCurrentDirectoryW(previousDirectory_.c_str());
  Windows::ReleaseLayerNT();
}

void ResourceTest::TearDown() {
  Resources::ReleaseResourceStrings();
  Resources::ReleaseResourceDataFile();
  SetBesideTestProgram(false);
}

void ResourceTest::SetBesideTestProgram(bool present) {
  const std::wstring copy = TestsFolder() + L"\\resource.dll";
  if (present) {
    ASSERT_TRUE(::CopyFileW(VariantPath(L"executable-folder").c_str(), copy.c_str(), FALSE))
        << "cannot copy the library beside the test program, error " << ::GetLastError();
  } else if (!::DeleteFileW(copy.c_str())) {
    // A file that was not there is already the wanted state; any other error means that the copy
    // may still be found by the next test.
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND))
        << "cannot remove the library beside the test program";
  }
}

std::wstring WideParameter(const Common::Error& error, const char* name) {
  const wchar_t* value = error.GetWide(name);
  return value ? value : L"<none>";
}

// The lookup builds the binding when there is none, so this raises the load error if no library is
// found.
std::wstring BoundLibraryName() { return Resources::GetResourceString("library-name"); }

}  // namespace ResourcesTest
