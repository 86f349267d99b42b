#pragma once
// Windows: what the resource tests set up: where the resource library may be found (the registry
// value, the plug-in's own folder, the host program's folder, the working directory), the test
// resource libraries' call logs, and a fixture that leaves no binding and no registry change
// behind.

#include <gtest/gtest.h>

#include <string>

#include "core/scoped_handle_win.h"
#include "core/win32_win.h"
#include "errors/error.h"
#include "support/raised_error_win.h"
#include "support/saved_registry_value_win.h"

namespace ResourcesTest {

// The test program's folder (TestSupport::ProgramFolder()) is bin/resource-tests, with the test
// folders beneath it.

// The test resource library of `variant` (its folder's name).
std::wstring VariantPath(const std::wstring& variant);

// The stand-in plug-in module loaded from <folder> beneath the program's folder, registered as
// the plug-in's own module for as long as the object lives.
class OwnModule {
 public:
  explicit OwnModule(const std::wstring& folder);
  ~OwnModule();  // unregisters the module before it is unloaded
  OwnModule(const OwnModule&) = delete;
  OwnModule& operator=(const OwnModule&) = delete;

  const std::wstring& Path() const { return path_; }

 private:
  std::wstring path_;
  Windows::ScopedModule module_;
};

// The test's own hold on a test resource library, which keeps it, and its call log, loaded.
class LibraryLog {
 public:
  explicit LibraryLog(const std::wstring& variant);
  LibraryLog(const LibraryLog&) = delete;
  LibraryLog& operator=(const LibraryLog&) = delete;

  // The library's calls since the last Clear, separated by spaces.
  std::wstring Calls() const;
  void Clear() const;

 private:
  Windows::ScopedModule module_;
  const wchar_t* (*calls_)() = nullptr;
  void (*clear_)() = nullptr;
};

// Each test starts and ends without bindings, with no registry value, with the working directory
// in the folder of the "planted" library, and with nothing beside the test program.
class ResourceTest : public ::testing::Test {
 protected:
  ResourceTest();
  ~ResourceTest() override;
  void TearDown() override;

  // Releases the product strings, then the data file, as the plug-in's unload does.
  static void ReleaseBindings();

  // The registry value "resource.dll" under HKLM\SOFTWARE\Velmora\Stonewick\CommonComponents
  // names `path`; removed again after the test, or put back as it was.
  void RegisterLibrary(const std::wstring& path);
  void UnregisterLibrary();

  // Whether a copy of the "executable-folder" library lies beside the test program; none after
  // the test.
  void SetBesideTestProgram(bool present);

 private:
  PlatformTest::SavedRegistryValue registry_;
  std::wstring previousDirectory_;
};

using TestSupport::RaisedBy;

// The wide parameter `name` of `error`, or "<none>".
std::wstring WideParameter(const Common::Error& error, const char* name);

// The library-name string of the bound resource library, "" when it answers none.
std::wstring BoundLibraryName();

}  // namespace ResourcesTest
