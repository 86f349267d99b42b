// Windows: the operation table's rows, replaced one at a time.

#include "platform/layer_nt_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/scoped_handle_win.h"
#include "platform/optional_functions_win.h"
#include "support/private_registry_key_win.h"

namespace {

using Windows::LayerNT;
using Windows::OptionalFunctions;

// Itanium C++ ABI (which mingw-w64 follows): a pointer to a virtual member function holds one
// plus the byte offset of its entry in the table; the destructor fills the first two entries.
template <typename Member>
std::size_t SlotOf(Member member) {
  struct {
    std::uintptr_t pointer;
    std::ptrdiff_t adjustment;
  } representation;
  static_assert(sizeof(member) == sizeof(representation), "two-word member pointers");
  std::memcpy(&representation, &member, sizeof member);
  return (representation.pointer - 1) / sizeof(void*);
}

// The table is stateless: nothing but the pointer to its operations.
static_assert(sizeof(LayerNT) == sizeof(void*), "no fields besides the operations");

TEST(LayerNT, OperationsSitInTheirSlots) {
  struct Row {
    const char* name;
    std::size_t actual;
    std::size_t expected;
  };
#define HOLLIN_SLOT_ROW(name, slot)                                                                \
  Row { #name, SlotOf(&LayerNT::name), slot }
  // Every operation, in the order of the Windows functions it stands for.
  // clang-format off
  const Row rows[] = {
      HOLLIN_SLOT_ROW(RegisterClassExW, 2), HOLLIN_SLOT_ROW(DefWindowProcW, 3),
      HOLLIN_SLOT_ROW(GetWindowLongW, 4), HOLLIN_SLOT_ROW(SetWindowLongW, 5),
      HOLLIN_SLOT_ROW(SendMessageW, 6), HOLLIN_SLOT_ROW(SendNotifyMessageW, 7),
      HOLLIN_SLOT_ROW(PostMessageW, 8), HOLLIN_SLOT_ROW(CreateDialogIndirectParamW, 9),
      HOLLIN_SLOT_ROW(PeekMessageW, 10), HOLLIN_SLOT_ROW(DispatchMessageW, 11),
      HOLLIN_SLOT_ROW(RegisterClipboardFormatW, 12), HOLLIN_SLOT_ROW(GetClipboardFormatNameW, 13),
      HOLLIN_SLOT_ROW(FindNextFileW, 14), HOLLIN_SLOT_ROW(FindFirstFileW, 15),
      HOLLIN_SLOT_ROW(GetCurrentDirectoryW, 16), HOLLIN_SLOT_ROW(SetCurrentDirectoryW, 17),
      HOLLIN_SLOT_ROW(CreateFileW, 18), HOLLIN_SLOT_ROW(AppendMenuW, 19),
      HOLLIN_SLOT_ROW(ModifyMenuW, 20), HOLLIN_SLOT_ROW(FormatMessageW, 21),
      HOLLIN_SLOT_ROW(GetTempPathW, 22), HOLLIN_SLOT_ROW(GetTempFileNameW, 23),
      HOLLIN_SLOT_ROW(GetLogicalDriveStringsW, 24), HOLLIN_SLOT_ROW(GetDriveTypeW, 25),
      HOLLIN_SLOT_ROW(GetSystemDirectoryW, 26), HOLLIN_SLOT_ROW(GetWindowsDirectoryW, 27),
      HOLLIN_SLOT_ROW(GetShortPathNameW, 28), HOLLIN_SLOT_ROW(CreateDirectoryW, 29),
      HOLLIN_SLOT_ROW(RemoveDirectoryW, 30), HOLLIN_SLOT_ROW(GetFileAttributesW, 31),
      HOLLIN_SLOT_ROW(SetFileAttributesW, 32), HOLLIN_SLOT_ROW(DeleteFileW, 33),
      HOLLIN_SLOT_ROW(CopyFileW, 34), HOLLIN_SLOT_ROW(MoveFileW, 35),
      HOLLIN_SLOT_ROW(MoveFileExW, 36), HOLLIN_SLOT_ROW(GetFullPathNameW, 37),
      HOLLIN_SLOT_ROW(SetWindowTextW, 38), HOLLIN_SLOT_ROW(OutputDebugStringW, 39),
      HOLLIN_SLOT_ROW(RegOpenKeyExW, 40), HOLLIN_SLOT_ROW(RegCreateKeyExW, 41),
      HOLLIN_SLOT_ROW(RegEnumKeyExW, 42), HOLLIN_SLOT_ROW(RegEnumValueW, 43),
      HOLLIN_SLOT_ROW(RegDeleteKeyW, 44), HOLLIN_SLOT_ROW(RegSetValueExW, 45),
      HOLLIN_SLOT_ROW(RegQueryValueExW, 46), HOLLIN_SLOT_ROW(RegDeleteValueW, 47),
      HOLLIN_SLOT_ROW(SystemParametersInfoW, 48), HOLLIN_SLOT_ROW(CreateFontIndirectW, 49),
      HOLLIN_SLOT_ROW(GetTextMetricsW, 50), HOLLIN_SLOT_ROW(EnumFontFamiliesExW, 51),
      HOLLIN_SLOT_ROW(ExpandEnvironmentStringsW, 52), HOLLIN_SLOT_ROW(GetOpenFileNameW, 53),
      HOLLIN_SLOT_ROW(GetSaveFileNameW, 54), HOLLIN_SLOT_ROW(VkKeyScanW, 55),
      HOLLIN_SLOT_ROW(VkKeyScanExW, 56), HOLLIN_SLOT_ROW(WinHelpW, 57),
      HOLLIN_SLOT_ROW(LoadLibraryW, 58), HOLLIN_SLOT_ROW(LoadLibraryExW, 59),
      HOLLIN_SLOT_ROW(CreateProcessW, 60), HOLLIN_SLOT_ROW(GetStartupInfoW, 61),
      HOLLIN_SLOT_ROW(GetUserNameW, 62), HOLLIN_SLOT_ROW(GetComputerNameW, 63),
      HOLLIN_SLOT_ROW(SetComputerNameW, 64), HOLLIN_SLOT_ROW(GetModuleFileNameW, 65),
      HOLLIN_SLOT_ROW(GetLocaleInfoW, 66), HOLLIN_SLOT_ROW(GetTimeFormatW, 67),
      HOLLIN_SLOT_ROW(GetDateFormatW, 68), HOLLIN_SLOT_ROW(GetNumberFormatW, 69),
      HOLLIN_SLOT_ROW(ShellExecuteW, 70), HOLLIN_SLOT_ROW(ShellExecuteExW, 71),
      HOLLIN_SLOT_ROW(SHGetFileInfoW, 72), HOLLIN_SLOT_ROW(SHGetPathFromIDListW, 73),
      HOLLIN_SLOT_ROW(Shell_NotifyIconW, 74), HOLLIN_SLOT_ROW(Process32FirstW, 75),
      HOLLIN_SLOT_ROW(Process32NextW, 76), HOLLIN_SLOT_ROW(Module32FirstW, 77),
      HOLLIN_SLOT_ROW(GetFileVersionInfoSizeW, 78), HOLLIN_SLOT_ROW(GetFileVersionInfoW, 79),
      HOLLIN_SLOT_ROW(VerQueryValueW, 80), HOLLIN_SLOT_ROW(CredWriteW, 81),
      HOLLIN_SLOT_ROW(CredReadW, 82), HOLLIN_SLOT_ROW(CredDeleteW, 83),
      HOLLIN_SLOT_ROW(CredFree, 84), HOLLIN_SLOT_ROW(CredEnumerateW, 85),
      HOLLIN_SLOT_ROW(CredMarshalCredentialW, 86), HOLLIN_SLOT_ROW(CredUnmarshalCredentialW, 87),
      HOLLIN_SLOT_ROW(WriteConsoleW, 88), HOLLIN_SLOT_ROW(GetEnvironmentVariableW, 89),
      HOLLIN_SLOT_ROW(SetEnvironmentVariableW, 90), HOLLIN_SLOT_ROW(RegDeleteKeyExW, 91),
      HOLLIN_SLOT_ROW(Wow64DisableWow64FsRedirection, 92),
      HOLLIN_SLOT_ROW(Wow64RevertWow64FsRedirection, 93), HOLLIN_SLOT_ROW(GetNativeSystemInfo, 94),
  };
  // clang-format on
#undef HOLLIN_SLOT_ROW
  for (const Row& row : rows) EXPECT_EQ(row.actual, row.expected) << row.name;
}

// Runs the table against the addresses of absent functions (all null) or of the system.
class LayerNTTest : public ::testing::Test {
 protected:
  void SetUp() override { Windows::ResolveOptionalFunctions(); }
  void TearDown() override { Windows::UseOptionalFunctionsForLayerNT(nullptr); }

  static void PretendAbsent() { Windows::UseOptionalFunctionsForLayerNT(&absent); }

  static const OptionalFunctions absent;
};

const OptionalFunctions LayerNTTest::absent{};

// A table whose RegDeleteKeyW refuses, and counts how often it was asked.
class RefusingDeleteLayer : public LayerNT {
 public:
  LSTATUS RegDeleteKeyW(HKEY, LPCWSTR subKey) override {
    askedFor.push_back(subKey);
    return ERROR_ACCESS_DENIED;
  }
  std::vector<std::wstring> askedFor;
};

TEST_F(LayerNTTest, DeleteKeyExFallsBackToTheTablesDeleteKey) {
  PlatformTest::PrivateRegistryKey key(L"LayerNT.DeleteKeyEx");
  key.CreateSubkey(L"victim");
  RefusingDeleteLayer layer;
  PretendAbsent();

  EXPECT_EQ(layer.RegDeleteKeyExW(key.Handle(), L"victim", KEY_WOW64_64KEY, 0),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(layer.askedFor, std::vector<std::wstring>{L"victim"});
  EXPECT_TRUE(PlatformTest::RegistryKeyExists(key.Handle(), L"victim"));

  LayerNT plain;
  EXPECT_EQ(plain.RegDeleteKeyExW(key.Handle(), L"victim", KEY_WOW64_64KEY, 0), ERROR_SUCCESS);
  EXPECT_FALSE(PlatformTest::RegistryKeyExists(key.Handle(), L"victim"));
}

TEST_F(LayerNTTest, DeleteKeyExUsesTheSystemFunctionWhenPresent) {
  ASSERT_NE(Windows::Optional().RegDeleteKeyExW, nullptr);
  PlatformTest::PrivateRegistryKey key(L"LayerNT.DeleteKeyExPresent");
  key.CreateSubkey(L"victim");
  RefusingDeleteLayer layer;

  EXPECT_EQ(layer.RegDeleteKeyExW(key.Handle(), L"victim", KEY_WOW64_64KEY, 0), ERROR_SUCCESS);
  EXPECT_TRUE(layer.askedFor.empty());
  EXPECT_FALSE(PlatformTest::RegistryKeyExists(key.Handle(), L"victim"));
}

TEST_F(LayerNTTest, AbsentRedirectionFunctionsReportFalseAndTouchNothing) {
  PretendAbsent();
  LayerNT layer;
  void* const canary = reinterpret_cast<void*>(0x5A5A5A5A);
  void* oldValue = canary;
  EXPECT_FALSE(layer.Wow64DisableWow64FsRedirection(&oldValue));
  EXPECT_EQ(oldValue, canary);
  EXPECT_FALSE(layer.Wow64RevertWow64FsRedirection(canary));
}

TEST_F(LayerNTTest, NativeSystemInfoFillsTheWholeRecord) {
  SYSTEM_INFO expected;
  ::GetSystemInfo(&expected);
  for (bool absent : {false, true}) {
    SCOPED_TRACE(absent ? "function absent" : "function present");
    if (absent) PretendAbsent();
    SYSTEM_INFO info;
    std::memset(&info, 0xCC, sizeof info);
    LayerNT().GetNativeSystemInfo(&info);
    EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0);
  }
}

TEST_F(LayerNTTest, AbsentOptionalFunctionsFailWithProcNotFound) {
  PretendAbsent();
  LayerNT layer;

  ::SetLastError(0xDEADBEEF);
  DWORD handle = 7;
  EXPECT_EQ(layer.GetFileVersionInfoSizeW(L"C:\\windows\\system32\\kernel32.dll", &handle), 0u);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(handle, 7u);

  ::SetLastError(0xDEADBEEF);
  void* buffer = nullptr;
  UINT length = 0;
  EXPECT_FALSE(layer.VerQueryValueW(&handle, L"\\", &buffer, &length));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  ::SetLastError(0xDEADBEEF);
  layer.CredFree(nullptr);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
}

TEST_F(LayerNTTest, OptionalFunctionsForwardWhenPresent) {
  ASSERT_NE(Windows::Optional().Process32FirstW, nullptr);
  const Windows::ScopedFile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  ASSERT_TRUE(snapshot.IsValid());
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  EXPECT_TRUE(LayerNT().Process32FirstW(snapshot.Get(), &entry));
  EXPECT_NE(entry.szExeFile[0], L'\0');
}

TEST_F(LayerNTTest, ImportedFunctionsReachWindows) {
  LayerNT layer;
  ASSERT_TRUE(layer.SetEnvironmentVariableW(L"HOLLIN_LAYER_TEST", L"through the table"));
  wchar_t value[64] = {};
  EXPECT_EQ(::GetEnvironmentVariableW(L"HOLLIN_LAYER_TEST", value, 64), 17u);
  EXPECT_STREQ(value, L"through the table");

  wchar_t expanded[64] = {};
  EXPECT_EQ(layer.ExpandEnvironmentStringsW(L"[%HOLLIN_LAYER_TEST%]", expanded, 64), 20u);
  EXPECT_STREQ(expanded, L"[through the table]");
}

TEST(LayerNTInstance, CreatedAndReleasedOnce) {
  ASSERT_TRUE(Windows::CreateLayerNT());
  LayerNT* const instance = Windows::LayerNTInstance();
  EXPECT_NE(instance, nullptr);
  ASSERT_TRUE(Windows::CreateLayerNT());
  EXPECT_EQ(Windows::LayerNTInstance(), instance);
  Windows::ReleaseLayerNT();
  EXPECT_EQ(Windows::LayerNTInstance(), nullptr);
}

}  // namespace
