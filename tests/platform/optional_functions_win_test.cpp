// Windows: the optional functions found in the loaded modules.

#include "platform/optional_functions_win.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/scoped_handle_win.h"

namespace {

using Windows::OptionalFunctions;

struct Row {
  const char* module;
  const char* name;
  void* (*slot)(const OptionalFunctions&);
};

#define HOLLIN_ROW(module, name)                                                                   \
  {                                                                                                \
    module, #name, [](const OptionalFunctions& t) { return reinterpret_cast<void*>(t.name); }      \
  }

// In the order of the table.
const Row kRows[] = {
    HOLLIN_ROW("shell32", SHGetFileInfoW),
    HOLLIN_ROW("shell32", SHGetPathFromIDListW),
    HOLLIN_ROW("shell32", Shell_NotifyIconW),
    HOLLIN_ROW("version", VerQueryValueW),
    HOLLIN_ROW("version", GetFileVersionInfoSizeW),
    HOLLIN_ROW("version", GetFileVersionInfoW),
    HOLLIN_ROW("kernel32", Process32FirstW),
    HOLLIN_ROW("kernel32", Process32NextW),
    HOLLIN_ROW("kernel32", Module32FirstW),
    HOLLIN_ROW("advapi32", CredWriteW),
    HOLLIN_ROW("advapi32", CredReadW),
    HOLLIN_ROW("advapi32", CredDeleteW),
    HOLLIN_ROW("advapi32", CredFree),
    HOLLIN_ROW("advapi32", CredEnumerateW),
    HOLLIN_ROW("advapi32", CredMarshalCredentialW),
    HOLLIN_ROW("advapi32", CredUnmarshalCredentialW),
    HOLLIN_ROW("advapi32", RegDeleteKeyExW),
    HOLLIN_ROW("kernel32", Wow64DisableWow64FsRedirection),
    HOLLIN_ROW("kernel32", Wow64RevertWow64FsRedirection),
    HOLLIN_ROW("kernel32", GetNativeSystemInfo),
};
#undef HOLLIN_ROW

static_assert(sizeof(kRows) / sizeof(kRows[0]) == 20, "every optional function has a row");
static_assert(sizeof(OptionalFunctions) == 20 * sizeof(void*), "the table holds the twenty");

void* Exported(const char* module, const char* name) {
  HMODULE loaded = GetModuleHandleA(module);
  return loaded ? reinterpret_cast<void*>(GetProcAddress(loaded, name)) : nullptr;
}

// Every slot holds what the module exports now, and is null exactly when the module is absent.
void ExpectMatchesLoadedModules(const OptionalFunctions& table) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.slot(table), Exported(row.module, row.name));
    EXPECT_EQ(row.slot(table) != nullptr, GetModuleHandleA(row.module) != nullptr);
  }
}

// One test, one process: the version and shell modules are loaded in the middle of it. The
// reference is what GetModuleHandleA and GetProcAddress give for each function.
TEST(OptionalFunctions, ResolvedOnlyFromModulesAlreadyLoaded) {
  ASSERT_EQ(GetModuleHandleA("version"), nullptr) << "the test needs a process without version.dll";
  ASSERT_NE(GetModuleHandleA("kernel32"), nullptr);
  ASSERT_NE(GetModuleHandleA("advapi32"), nullptr);

  for (const Row& row : kRows) EXPECT_EQ(row.slot(Windows::Optional()), nullptr) << row.name;

  Windows::ResolveOptionalFunctions();
  const OptionalFunctions& resolved = Windows::Optional();
  ExpectMatchesLoadedModules(resolved);
  EXPECT_EQ(resolved.VerQueryValueW, nullptr);
  EXPECT_EQ(resolved.GetFileVersionInfoSizeW, nullptr);
  EXPECT_EQ(resolved.GetFileVersionInfoW, nullptr);
  EXPECT_EQ(GetModuleHandleA("version"), nullptr) << "resolving loads no library";
  EXPECT_NE(resolved.GetNativeSystemInfo, nullptr);
  EXPECT_NE(resolved.CredReadW, nullptr);

  // With one of the two modules loaded, its functions are found and the other's stay null.
  const Windows::ScopedModule version(LoadLibraryA("version.dll"));
  ASSERT_TRUE(version.IsValid());
  const OptionalFunctions withVersion = Windows::LookUpOptionalFunctions();
  ExpectMatchesLoadedModules(withVersion);
  EXPECT_NE(withVersion.GetFileVersionInfoW, nullptr);

  // Once both are in the process, every one of the twenty is found.
  const Windows::ScopedModule shell(LoadLibraryA("shell32.dll"));
  ASSERT_TRUE(shell.IsValid());
  OptionalFunctions all = Windows::LookUpOptionalFunctions();
  ExpectMatchesLoadedModules(all);
  for (const Row& row : kRows) EXPECT_NE(row.slot(all), nullptr) << row.name;

  // The process-wide table stays as it was resolved at start-up.
  EXPECT_EQ(Windows::Optional().VerQueryValueW, nullptr);
}

}  // namespace
