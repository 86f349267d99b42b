// Windows: the start-up registration over the shipped product strings: the resource library beside
// this program reads resource.xml from the archive appended to the program, and its key paths name
// the shipped component directories under HKEY_LOCAL_MACHINE, which these tests change and put
// back.

#include <gtest/gtest.h>

#include <string>

#include "components/component_registration_win.h"
#include "components/delay_load_controller_win.h"
#include "core/win32_win.h"
#include "platform/layer_nt_win.h"
#include "platform/optional_functions_win.h"
#include "resource_binding/bound_files_win.h"
#include "resource_binding/bound_strings_win.h"
#include "support/expanded_text_win.h"
#include "support/saved_registry_value_win.h"

namespace {

using PlatformTest::SavedRegistryValue;

const wchar_t kGlobalComponents[] = L"Software\\Velmora\\GlobalComponents";
const wchar_t kCommonComponents[] = L"Software\\Velmora\\Stonewick\\CommonComponents";
const wchar_t kLibrary[] = L"icu38.dll";
const std::wstring kGlobalPath = L"C:\\Global\\icu38.dll";
const std::wstring kCommonPath = L"C:\\Common\\icu38.dll";

std::wstring Recorded(const wchar_t* name) {
  const std::wstring* path = Windows::GetDelayLoadController().FindLibraryPath(name);
  return path ? *path : L"<none>";
}

class ComponentRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    Windows::ResolveOptionalFunctions();
    ASSERT_TRUE(Windows::CreateLayerNT());
  }
  // The library's start-up undoes the registration before the resource binding it made.
  void TearDown() override {
    Windows::ReleaseComponents();
    Resources::ReleaseResourceStrings();
    Resources::ReleaseResourceDataFile();
    Windows::ReleaseLayerNT();
  }

  SavedRegistryValue global_{kGlobalComponents, kLibrary};
  SavedRegistryValue common_{kCommonComponents, kLibrary};
};

TEST_F(ComponentRegistration, RecordsTheLibraryFromTheShippedComponentDirectories) {
  struct Row {
    const char* description;
    DWORD globalType;  // 0: no value
    std::wstring globalPath;
    DWORD commonType;
    std::wstring commonPath;
    std::wstring recorded;
    // clang-format off
  } const rows[] = {
      {"both directories: the common one", REG_SZ, kGlobalPath, REG_SZ, kCommonPath,
       kCommonPath},
      {"only the global directory", REG_SZ, kGlobalPath, 0, L"", kGlobalPath},
      {"an environment reference, expanded", 0, L"", REG_EXPAND_SZ, L"%SystemRoot%\\icu38.dll",
       TestSupport::Expanded(L"%SystemRoot%\\icu38.dll")},
      {"neither directory", 0, L"", 0, L"", L"<none>"},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.description);
    global_.Remove();
    common_.Remove();
    if (row.globalType) global_.Set(row.globalType, row.globalPath);
    if (row.commonType) common_.Set(row.commonType, row.commonPath);

    Windows::RegisterComponents();
    EXPECT_NE(::GetModuleHandleW(L"resource.dll"), nullptr)
        << "the key paths come from the resource library";
    EXPECT_EQ(Recorded(L"ICU38.DLL"), row.recorded);
    // Read anew by the next registration.
    Windows::ReleaseComponents();
  }
}

TEST_F(ComponentRegistration, KeyPathsAreReadOnceUntilTheRelease) {
  common_.Set(REG_SZ, kCommonPath);
  Windows::RegisterComponents();
  // With the resource library given back, the key paths read before still name the
  // directories, and nothing binds the library again.
  Resources::ReleaseResourceStrings();
  Resources::ReleaseResourceDataFile();
  ASSERT_EQ(::GetModuleHandleW(L"resource.dll"), nullptr);
  common_.Set(REG_SZ, L"C:\\Changed\\icu38.dll");
  EXPECT_TRUE(Windows::GetDelayLoadController().LocateComponent(kLibrary));
  EXPECT_EQ(::GetModuleHandleW(L"resource.dll"), nullptr);
  EXPECT_EQ(Recorded(kLibrary), L"C:\\Changed\\icu38.dll");

  // The release forgets them: the next registration reads the product strings again.
  Windows::ReleaseComponents();
  Windows::RegisterComponents();
  EXPECT_NE(::GetModuleHandleW(L"resource.dll"), nullptr);
  EXPECT_EQ(Recorded(kLibrary), L"C:\\Changed\\icu38.dll");
}

}  // namespace
