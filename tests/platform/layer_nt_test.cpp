#include "platform/layer_nt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/optional_functions.h"
#include "platform/private_registry_key.h"

namespace {

using Windows::LayerNT;
using Windows::OptionalFunctions;

// Itanium C++ ABI (which mingw-w64 follows): a pointer to a virtual member function holds one
// plus the byte offset of its entry in the table; the destructor fills the first two entries.
template <typename Member>
std::size_t SlotOf(Member member) {
  // With 8-byte pointers, slot 2 is stored as 1 + 2 * 8 = 17, and (17 - 1) / 8 gives 2 back. The
  // adjustment belongs to the representation but takes no part in the result.
  struct {
    std::uintptr_t pointer;
    std::ptrdiff_t adjustment;
  } representation;
  static_assert(sizeof(member) == sizeof(representation), "two-word member pointers");
  // A member pointer cannot be cast to an integer, so its bytes are copied out. The assertion
  // above keeps the copy within the struct.
  std::memcpy(&representation, &member, sizeof member);
  return (representation.pointer - 1) / sizeof(void*);
}

TEST(LayerNT, OperationsSitInTheirSlots) {
  struct Row {
    const char* name;
    std::size_t actual;
    std::size_t expected;
  };
#define HOLLIN_SLOT_ROW(name, slot) Row{#name, SlotOf(&LayerNT::name), slot}
  const Row rows[] = {
      HOLLIN_SLOT_ROW(RegisterClassExW, 2),        HOLLIN_SLOT_ROW(CreateFileW, 18),
      HOLLIN_SLOT_ROW(OutputDebugStringW, 39),     HOLLIN_SLOT_ROW(RegOpenKeyExW, 40),
      HOLLIN_SLOT_ROW(RegDeleteKeyW, 44),          HOLLIN_SLOT_ROW(RegQueryValueExW, 46),
      HOLLIN_SLOT_ROW(ExpandEnvironmentStringsW, 52), HOLLIN_SLOT_ROW(ShellExecuteExW, 71),
      HOLLIN_SLOT_ROW(SHGetFileInfoW, 72),         HOLLIN_SLOT_ROW(CredFree, 84),
      HOLLIN_SLOT_ROW(CredUnmarshalCredentialW, 87), HOLLIN_SLOT_ROW(WriteConsoleW, 88),
      HOLLIN_SLOT_ROW(SetEnvironmentVariableW, 90), HOLLIN_SLOT_ROW(RegDeleteKeyExW, 91),
      HOLLIN_SLOT_ROW(Wow64DisableWow64FsRedirection, 92),
      HOLLIN_SLOT_ROW(GetNativeSystemInfo, 94),
  };
#undef HOLLIN_SLOT_ROW
  for (const Row& row : rows) EXPECT_EQ(row.actual, row.expected) << row.name;
}

// Runs the table against the addresses of absent functions (all null) or of the system.
class LayerNTTest : public ::testing::Test {
 protected:
  void SetUp() override { Windows::ResolveOptionalFunctions(); }
  // Withdraws the table set by PretendAbsent, so that it does not carry over into the next test of
  // the same process.
  void TearDown() override { Windows::UseOptionalFunctionsForLayerNT(nullptr); }

  static void PretendAbsent() { Windows::UseOptionalFunctionsForLayerNT(&absent); }

  // Static, because the layer is handed its address and uses it after PretendAbsent has returned.
  static const OptionalFunctions absent;
};

// The empty braces value-initialize the table, which makes its function pointers null.
const OptionalFunctions LayerNTTest::absent{};

// A table whose RegDeleteKeyW refuses, and counts how often it was asked.
class RefusingDeleteLayer : public LayerNT {
 public:
  // Returns the refusal without calling the base class, so the key stays in the registry and the
  // error code can be recognized in the caller's result.
  LSTATUS RegDeleteKeyW(HKEY, LPCWSTR subKey) override {
    askedFor.push_back(subKey);
    return ERROR_ACCESS_DENIED;
  }
  std::vector<std::wstring> askedFor;
};

bool SubkeyExists(HKEY key, const wchar_t* name) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExW(key, name, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  ::RegCloseKey(opened);
  return true;
}

TEST_F(LayerNTTest, DeleteKeyExFallsBackToTheTablesDeleteKey) {
  PlatformTest::PrivateRegistryKey key(L"LayerNT.DeleteKeyEx");
  key.CreateSubkey(L"victim");
  RefusingDeleteLayer layer;
  PretendAbsent();

  EXPECT_EQ(layer.RegDeleteKeyExW(key.Handle(), L"victim", KEY_WOW64_64KEY, 0),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(layer.askedFor, std::vector<std::wstring>{L"victim"});
  EXPECT_TRUE(SubkeyExists(key.Handle(), L"victim"));

  LayerNT plain;
  EXPECT_EQ(plain.RegDeleteKeyExW(key.Handle(), L"victim", KEY_WOW64_64KEY, 0), ERROR_SUCCESS);
  EXPECT_FALSE(SubkeyExists(key.Handle(), L"victim"));
}

TEST_F(LayerNTTest, DeleteKeyExUsesTheSystemFunctionWhenPresent) {
  ASSERT_NE(Windows::Optional().RegDeleteKeyExW, nullptr);
  PlatformTest::PrivateRegistryKey key(L"LayerNT.DeleteKeyExPresent");
  key.CreateSubkey(L"victim");
  RefusingDeleteLayer layer;

  EXPECT_EQ(layer.RegDeleteKeyExW(key.Handle(), L"victim", KEY_WOW64_64KEY, 0), ERROR_SUCCESS);
  EXPECT_TRUE(layer.askedFor.empty());
  EXPECT_FALSE(SubkeyExists(key.Handle(), L"victim"));
}

TEST_F(LayerNTTest, AbsentRedirectionFunctionsReportFalseAndTouchNothing) {
  PretendAbsent();
  LayerNT layer;
  // An arbitrary non-null value that is compared but not dereferenced; a write to oldValue, even
  // of null, would show.
  void* const canary = reinterpret_cast<void*>(0x5A5A5A5A);
  void* oldValue = canary;
  EXPECT_FALSE(layer.Wow64DisableWow64FsRedirection(&oldValue));
  EXPECT_EQ(oldValue, canary);
  EXPECT_FALSE(layer.Wow64RevertWow64FsRedirection(canary));
}

TEST_F(LayerNTTest, NativeSystemInfoFillsTheWholeRecord) {
  // GetSystemInfo serves as the reference because both functions report the same data in a process
  // that does not run under WOW64.
  SYSTEM_INFO expected;
  ::GetSystemInfo(&expected);
  // The present case must come first, since PretendAbsent stays in force until TearDown. The loop
  // variable hides the fixture's table of the same name, but PretendAbsent still uses the table.
  for (bool absent : {false, true}) {
    SCOPED_TRACE(absent ? "function absent" : "function present");
    if (absent) PretendAbsent();
    SYSTEM_INFO info;
    // The fill pattern makes a field that the call leaves unwritten differ from the expected
    // record.
    std::memset(&info, 0xCC, sizeof info);
    LayerNT().GetNativeSystemInfo(&info);
    EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0);
  }
}

TEST_F(LayerNTTest, AbsentOptionalFunctionsFailWithProcNotFound) {
  PretendAbsent();
  LayerNT layer;

  ::SetLastError(0xDEADBEEF);
  // The 7 is a marker: a failing call must not write to its output parameter.
  DWORD handle = 7;
  EXPECT_EQ(layer.GetFileVersionInfoSizeW(L"C:\\windows\\system32\\kernel32.dll", &handle), 0u);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(handle, 7u);

  ::SetLastError(0xDEADBEEF);
  void* buffer = nullptr;
  UINT length = 0;
  // The address of handle merely stands in for a version block; with the function absent nothing
  // parses it.
  EXPECT_FALSE(layer.VerQueryValueW(&handle, L"\\", &buffer, &length));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  ::SetLastError(0xDEADBEEF);
  // CredFree returns nothing, so the last error is the one sign of failure that can be checked.
  layer.CredFree(nullptr);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
}

TEST_F(LayerNTTest, OptionalFunctionsForwardWhenPresent) {
  ASSERT_NE(Windows::Optional().Process32FirstW, nullptr);
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  EXPECT_TRUE(LayerNT().Process32FirstW(snapshot, &entry));
  EXPECT_NE(entry.szExeFile[0], L'\0');
  ::CloseHandle(snapshot);
}

TEST_F(LayerNTTest, ImportedFunctionsReachWindows) {
  LayerNT layer;
  // The variable is written through the table and read back directly from Windows, so a table that
  // merely kept the value to itself would fail.
  ASSERT_TRUE(layer.SetEnvironmentVariableW(L"HOLLIN_LAYER_TEST", L"through the table"));
  wchar_t value[64] = {};
  // GetEnvironmentVariableW returns the length without the terminator: 17 characters.
  EXPECT_EQ(::GetEnvironmentVariableW(L"HOLLIN_LAYER_TEST", value, 64), 17u);
  EXPECT_STREQ(value, L"through the table");

  wchar_t expanded[64] = {};
  // ExpandEnvironmentStringsW counts the terminator: 17 characters, two brackets and the NUL make
  // 20.
  EXPECT_EQ(layer.ExpandEnvironmentStringsW(L"[%HOLLIN_LAYER_TEST%]", expanded, 64), 20u);
  EXPECT_STREQ(expanded, L"[through the table]");
}

TEST(LayerNTInstance, CreatedAndReleasedOnce) {
  ASSERT_TRUE(Windows::CreateLayerNT());
  LayerNT* const instance = Windows::LayerNTInstance();
  EXPECT_NE(instance, nullptr);
  // A second creation succeeds and keeps the existing instance. It adds no reference either: the
  // single release below is enough to remove it.
  ASSERT_TRUE(Windows::CreateLayerNT());
  EXPECT_EQ(Windows::LayerNTInstance(), instance);
  Windows::ReleaseLayerNT();
  EXPECT_EQ(Windows::LayerNTInstance(), nullptr);
}

}  // namespace
