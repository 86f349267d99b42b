// Windows: where the plug-in finds resource.dll, and where it refuses one.

#include "resource_binding/resource_library_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "resource_binding/resource_test_support_win.h"
#include "support/program_folder_win.h"

namespace ResourcesTest {
namespace {

// Which resource library is loaded. In every case the working directory holds the "planted"
// library, which must never be the one.
struct LocationCase {
  const char* title;
  const wchar_t* registered;  // the registry value: a variant, "" for an empty value, null for
                              // no value
  const wchar_t* ownFolder;   // where the plug-in's own module lies
  bool besideProgram;         // whether the test program's folder holds a library
  const wchar_t* loaded;      // the file loaded, in the program's folder; null when none loads
};

const LocationCase kLocations[] = {
    {"the registry value wins over every other", L"registered", L"plugin", true,
     L"registered\\resource.dll"},
    {"without a value, the one beside the plug-in, not the program", nullptr, L"plugin", true,
     L"plugin\\resource.dll"},
    {"an empty value counts as none", L"", L"plugin", false, L"plugin\\resource.dll"},
    {"then the one in the host program's folder", nullptr, L"alone", true, L"resource.dll"},
    {"never the working directory's", nullptr, L"alone", false, nullptr},
};

class ResourceLibraryLocation : public ResourceTest {};

TEST_F(ResourceLibraryLocation, FollowsTheRegistryThenThePluginsFolderThenTheSafeDirectories) {
  for (const LocationCase& row : kLocations) {
    SCOPED_TRACE(row.title);
    if (row.registered)
      RegisterLibrary(*row.registered ? VariantPath(row.registered) : std::wstring());
    else
      UnregisterLibrary();
    const OwnModule own(row.ownFolder);
    SetBesideTestProgram(row.besideProgram);

    if (row.loaded) {
      EXPECT_EQ(Resources::LoadResourceLibrary()->GetPath(),
                TestSupport::ProgramFolder() + row.loaded);
    } else {
      const Common::Error error = RaisedBy([] { Resources::LoadResourceLibrary(); });
      EXPECT_EQ(error.code(), 0x00000001u);
      EXPECT_EQ(WideParameter(error, "token"), L"resource.dll");
      EXPECT_EQ(Common::Reason(error).GetNumber("code"), 0x80070000u | ERROR_MOD_NOT_FOUND);
    }
    EXPECT_EQ(::GetModuleHandleW(VariantPath(L"planted").c_str()), nullptr);
  }
}

// The loader would resolve these against the working directory, which holds the planted library.
TEST_F(ResourceLibraryLocation, ARegisteredValueThatIsNoFullPathIsRefused) {
  const OwnModule own(L"plugin");
  for (const wchar_t* relative : {L"resource.dll", L".\\resource.dll", L"..\\planted\\resource.dll",
                                  L"\\resource.dll", L"C:resource.dll"}) {
    SCOPED_TRACE(::testing::Message() << "registered as " << relative);
    RegisterLibrary(relative);
    const Common::Error error = RaisedBy([] { Resources::LoadResourceLibrary(); });
    EXPECT_EQ(error.code(), 0x00000001u);
    EXPECT_EQ(WideParameter(error, "token"), relative);
    EXPECT_EQ(Common::Reason(error).GetNumber("code"), 0x80070000u | ERROR_BAD_PATHNAME);
    EXPECT_EQ(::GetModuleHandleW(VariantPath(L"planted").c_str()), nullptr);
  }
  // A full path in either form of separator, or through a UNC name, is taken as it is.
  const std::wstring registered = VariantPath(L"registered");
  std::wstring forward = registered;
  for (wchar_t& c : forward)
    if (c == L'\\') c = L'/';
  for (const std::wstring& path : {registered, forward, L"\\\\?\\" + registered}) {
    SCOPED_TRACE(::testing::Message() << "registered as " << path);
    RegisterLibrary(path);
    EXPECT_EQ(Resources::LoadResourceLibrary()->GetPath(), registered);
  }
}

TEST_F(ResourceLibraryLocation, ARegisteredFileThatCannotBeLoadedFailsWithItsPath) {
  const std::wstring missing = TestSupport::ProgramFolder() + L"no-such-folder\\resource.dll";
  RegisterLibrary(missing);
  const OwnModule own(L"plugin");
  const Common::Error error = RaisedBy([] { Resources::LoadResourceLibrary(); });
  EXPECT_EQ(error.code(), 0x00000001u);
  EXPECT_EQ(WideParameter(error, "token"), missing);
}

}  // namespace
}  // namespace ResourcesTest
