// Windows: the component directories in the registry as the delay-load controller reads them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "components/component_key_paths_for_tests_win.h"
#include "components/component_registration_win.h"
#include "components/delay_load_controller_win.h"
#include "components/delay_load_hooks_win.h"
#include "components/invalid_parameter_handler_win.h"
#include "core/win32_win.h"
#include "errors/error.h"
#include "platform/layer_nt_win.h"
#include "platform/optional_functions_win.h"
#include "support/expanded_text_win.h"
#include "support/private_registry_key_win.h"

namespace {

using PlatformTest::PrivateRegistryKey;
using Windows::DelayLoadControllerImpl;

const std::wstring kLibrary = L"icu38.dll";
const std::wstring kGlobalPath = L"C:\\Global\\icu38.dll";
const std::wstring kCommonPath = L"C:\\Common\\icu38.dll";

std::wstring Recorded(const Windows::DelayLoadController& controller, const std::wstring& name) {
  const std::wstring* path = controller.FindLibraryPath(name);
  return path ? *path : L"<none>";
}

// A path value as RegSetValueExW would store it, with its terminator.
void SetPathValue(PrivateRegistryKey& key, const std::wstring& name, DWORD type,
                  const std::wstring& path) {
  key.SetExactValue(name, type, path.c_str(),
                    static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
}

// Each test reads its own pair of component directories, which the key-path seam names.
class ComponentDirectories : public ::testing::Test {
 protected:
  void SetUp() override {
    Windows::ResolveOptionalFunctions();
    ASSERT_TRUE(Windows::CreateLayerNT());
  }
  void TearDown() override {
    Windows::ReleaseComponents();
    Windows::ReleaseLayerNT();
  }

  void UseBothDirectories() { PlatformTest::SetComponentKeyPaths(global_.Path(), common_.Path()); }

  PrivateRegistryKey global_{L"GlobalComponents"};
  PrivateRegistryKey common_{L"CommonComponents"};
};

TEST(DelayLoadController, FindsANameInAnyLetterCaseAndReplacesItsPath) {
  DelayLoadControllerImpl controller;
  bool added = false;
  controller.SetLibraryPath(L"icu38.dll", L"C:\\First\\icu38.dll", &added);
  EXPECT_TRUE(added);
  added = true;
  controller.SetLibraryPath(L"ICU38.DLL", L"C:\\Second\\icu38.dll", &added);
  EXPECT_FALSE(added) << "the name is known in another letter case";
  controller.SetLibraryPath(L"other.dll", L"C:\\Other\\other.dll", nullptr);

  EXPECT_EQ(Recorded(controller, L"Icu38.Dll"), L"C:\\Second\\icu38.dll");
  EXPECT_EQ(Recorded(controller, L"OTHER.DLL"), L"C:\\Other\\other.dll");
  EXPECT_EQ(controller.FindLibraryPath(L"icu38"), nullptr);
  EXPECT_EQ(controller.FindLibraryPath(L""), nullptr);
}

TEST_F(ComponentDirectories, LookupRecordsOnlyANonEmptyValueOfAnExistingKey) {
  const std::wstring withoutNul = L"C:\\NoNul\\icu38.dllZ";
  struct Row {
    const char* description;
    bool missingKey;
    DWORD type;         // 0: no value
    std::wstring data;  // stored with its terminator unless noted
    bool found;
    std::wstring recorded;
    // clang-format off
  } const rows[] = {
      {"a missing key", true, 0, L"", false, L"<none>"},
      {"a missing value", false, 0, L"", false, L"<none>"},
      {"a value of only a terminator", false, REG_SZ, L"", false, L"<none>"},
      {"a path", false, REG_SZ, L"C:\\Components\\icu38.dll", true, L"C:\\Components\\icu38.dll"},
      {"an environment reference, expanded", false, REG_EXPAND_SZ, L"%SystemRoot%\\icu38.dll",
       true, TestSupport::Expanded(L"%SystemRoot%\\icu38.dll")},
      {"an environment reference in a REG_SZ, kept", false, REG_SZ, L"%SystemRoot%\\icu38.dll",
       true, L"%SystemRoot%\\icu38.dll"},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.description);
    ::RegDeleteValueW(global_.Handle(), kLibrary.c_str());
    if (row.type) SetPathValue(global_, kLibrary, row.type, row.data);
    const std::wstring keyPath = row.missingKey ? global_.Path() + L"\\Missing" : global_.Path();

    DelayLoadControllerImpl controller;
    EXPECT_EQ(controller.LookupComponentPath(kLibrary, keyPath), row.found);
    EXPECT_EQ(Recorded(controller, kLibrary), row.recorded);
  }
  // A value stored without a terminator gives its characters all the same.
  ::RegDeleteValueW(global_.Handle(), kLibrary.c_str());
  global_.SetExactValue(kLibrary, REG_SZ, withoutNul.c_str(),
                        static_cast<DWORD>((withoutNul.size() - 1) * sizeof(wchar_t)));
  DelayLoadControllerImpl controller;
  EXPECT_TRUE(controller.LookupComponentPath(kLibrary, global_.Path()));
  EXPECT_EQ(Recorded(controller, kLibrary), L"C:\\NoNul\\icu38.dll");
}

TEST_F(ComponentDirectories, LocateReadsBothDirectoriesAndTheCommonOneWins) {
  struct Row {
    const char* description;
    bool globalValue;
    bool commonValue;
    bool globalKeyPath;  // false: the product string is empty
    bool commonKeyPath;
    bool found;
    std::wstring recorded;
  } const rows[] = {
      {"both directories", true, true, true, true, true, kCommonPath},
      {"only the global directory", true, false, true, true, true, kGlobalPath},
      {"only the common directory", false, true, true, true, true, kCommonPath},
      {"neither directory", false, false, true, true, false, L"<none>"},
      {"both, the common key path empty", true, true, true, false, true, kGlobalPath},
      {"both, the global key path empty", true, true, false, true, true, kCommonPath},
      {"both, both key paths empty", true, true, false, false, false, L"<none>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.description);
    ::RegDeleteValueW(global_.Handle(), kLibrary.c_str());
    ::RegDeleteValueW(common_.Handle(), kLibrary.c_str());
    if (row.globalValue) SetPathValue(global_, kLibrary, REG_SZ, kGlobalPath);
    if (row.commonValue) SetPathValue(common_, kLibrary, REG_SZ, kCommonPath);
    PlatformTest::SetComponentKeyPaths(row.globalKeyPath ? global_.Path() : L"",
                                       row.commonKeyPath ? common_.Path() : L"");

    DelayLoadControllerImpl controller;
    EXPECT_EQ(controller.LocateComponent(kLibrary), row.found);
    EXPECT_EQ(Recorded(controller, L"ICU38.DLL"), row.recorded);
  }
}

// Keeps the names it is asked to locate; raises on one of them.
class RecordingController final : public Windows::DelayLoadController {
 public:
  explicit RecordingController(std::wstring failOn = L"") : failOn_(std::move(failOn)) {}

  bool LocateComponent(const Common::WideString& name) override {
    located.push_back(name);
    if (name == failOn_) throw Common::Error(1, 0x00000001);
    return false;
  }
  void SetLibraryPath(const Common::WideString&, const Common::WideString&, bool*) override {}
  const Common::WideString* FindLibraryPath(const Common::WideString&) const override {
    return nullptr;
  }
  void UnloadLibraries() override {}

  std::vector<std::wstring> located;

 private:
  std::wstring failOn_;
};

TEST(ComponentList, EveryCommaEndsANameAndALastNameCounts) {
  struct Row {
    const char* list;
    std::vector<std::wstring> located;
  } const rows[] = {
      {"icu38,", {L"icu38.dll"}},
      {"icu38", {L"icu38.dll"}},
      {"a,b", {L"a.dll", L"b.dll"}},
      {"a,,b,", {L"a.dll", L".dll", L"b.dll"}},
      {",", {L".dll"}},
      {"", {}},
      {"\xE9t\xE9,", {L"\u00E9t\u00E9.dll"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.list);
    RecordingController controller;
    Windows::LocateComponentList(controller, row.list);
    EXPECT_EQ(controller.located, row.located);
  }
}

TEST(ComponentList, AFailingNameStopsTheList) {
  RecordingController controller(L"b.dll");
  EXPECT_THROW(Windows::LocateComponentList(controller, "a,b,c"), Common::Error);
  EXPECT_EQ(controller.located, (std::vector<std::wstring>{L"a.dll", L"b.dll"}));
}

TEST_F(ComponentDirectories, RegistrationRecordsTheComponentLibraryAndInstallsTheHooks) {
  SetPathValue(global_, kLibrary, REG_SZ, kGlobalPath);
  SetPathValue(common_, kLibrary, REG_EXPAND_SZ, L"%SystemRoot%\\icu38.dll");
  UseBothDirectories();

  Windows::RegisterComponents();
  EXPECT_EQ(Recorded(Windows::GetDelayLoadController(), L"ICU38.DLL"),
            TestSupport::Expanded(L"%SystemRoot%\\icu38.dll"));
  EXPECT_EQ(__pfnDliNotifyHook2, &Windows::DelayLoadNotifyHook);
  EXPECT_EQ(__pfnDliFailureHook2, &Windows::DelayLoadFailureHook);
}

TEST_F(ComponentDirectories, ReleaseUndoesTheRegistration) {
  const _invalid_parameter_handler programHandler = ::_get_invalid_parameter_handler();
  ::_set_invalid_parameter_handler(nullptr);
  const PfnDliHook notifyBefore = __pfnDliNotifyHook2;
  const PfnDliHook failureBefore = __pfnDliFailureHook2;
  SetPathValue(common_, kLibrary, REG_SZ, kCommonPath);
  UseBothDirectories();
  const int releasesBefore = PlatformTest::ComponentKeyPathReleases();

  Windows::RegisterComponents();
  EXPECT_NE(::_get_invalid_parameter_handler(), nullptr);
  Windows::ReleaseComponents();

  EXPECT_EQ(::_get_invalid_parameter_handler(), nullptr);
  EXPECT_EQ(__pfnDliNotifyHook2, notifyBefore);
  EXPECT_EQ(__pfnDliFailureHook2, failureBefore);
  EXPECT_EQ(PlatformTest::ComponentKeyPathReleases(), releasesBefore + 1);
  EXPECT_EQ(Windows::GetDelayLoadController().FindLibraryPath(kLibrary), nullptr)
      << "a new controller starts empty";
  ::_set_invalid_parameter_handler(programHandler);
}

TEST_F(ComponentDirectories, AFailedRegistrationUndoesWhatItMade) {
  const _invalid_parameter_handler programHandler = ::_get_invalid_parameter_handler();
  ::_set_invalid_parameter_handler(nullptr);
  const int releasesBefore = PlatformTest::ComponentKeyPathReleases();
  UseBothDirectories();
  PlatformTest::FailComponentKeyPathReads(true);

  EXPECT_THROW(Windows::RegisterComponents(), Common::Error);
  PlatformTest::FailComponentKeyPathReads(false);
  EXPECT_EQ(::_get_invalid_parameter_handler(), nullptr);
  EXPECT_EQ(__pfnDliNotifyHook2, nullptr);
  EXPECT_EQ(__pfnDliFailureHook2, nullptr);
  EXPECT_EQ(PlatformTest::ComponentKeyPathReleases(), releasesBefore + 1);
  ::_set_invalid_parameter_handler(programHandler);
}

void __cdecl OtherHandler(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int,
                          std::uintptr_t) {}

TEST(InvalidParameterHandler, InstalledOnlyWhenNoneIsAndRemovedOnlyWhenStillOurs) {
  const _invalid_parameter_handler programHandler = ::_get_invalid_parameter_handler();

  ::_set_invalid_parameter_handler(nullptr);
  Windows::InstallInvalidParameterHandler();
  EXPECT_NE(::_get_invalid_parameter_handler(), nullptr);
  Windows::RemoveInvalidParameterHandler();
  EXPECT_EQ(::_get_invalid_parameter_handler(), nullptr);

  ::_set_invalid_parameter_handler(&OtherHandler);
  Windows::InstallInvalidParameterHandler();
  EXPECT_EQ(::_get_invalid_parameter_handler(), &OtherHandler);
  Windows::RemoveInvalidParameterHandler();
  EXPECT_EQ(::_get_invalid_parameter_handler(), &OtherHandler);

  // Another handler that replaced ours after it was installed stays too.
  ::_set_invalid_parameter_handler(nullptr);
  Windows::InstallInvalidParameterHandler();
  ::_set_invalid_parameter_handler(&OtherHandler);
  Windows::RemoveInvalidParameterHandler();
  EXPECT_EQ(::_get_invalid_parameter_handler(), &OtherHandler);

  ::_set_invalid_parameter_handler(programHandler);
}

}  // namespace
