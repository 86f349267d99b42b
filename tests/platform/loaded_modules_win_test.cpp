// Windows: the loaded-modules lookup, against GetModuleHandleW.

#include "platform/loaded_modules_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scoped_handle_win.h"
#include "core/win32_win.h"
#include "platform/module_path_win.h"

namespace {

using Windows::FindLoadedModules;

HMODULE FindOne(const wchar_t* name) {
  HMODULE found = reinterpret_cast<HMODULE>(0xDEADBEEF);
  FindLoadedModules(&name, 1, &found);
  return found;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Each name is found exactly where GetModuleHandleW finds it, whatever its case, and a module
// that is not loaded, or a name that only ends a loaded module's name, gives null.
TEST(LoadedModules, FoundExactlyWhereGetModuleHandleFindsThem) {
  const wchar_t* const names[] = {L"kernel32.dll",
                                  L"KERNEL32.DLL",
                                  L"ntdll.dll",
                                  L"AdvApi32.dll",
                                  L"rnel32.dll",
                                  L"no-such-module.dll",
                                  L"platform_test_library.dll"};
  constexpr std::size_t kCount = sizeof(names) / sizeof(names[0]);
  std::vector<HMODULE> found(kCount, reinterpret_cast<HMODULE>(0xDEADBEEF));
  FindLoadedModules(names, kCount, found.data());
  for (std::size_t i = 0; i < kCount; ++i) {
    SCOPED_TRACE(Narrow(names[i]));
    EXPECT_EQ(found[i], ::GetModuleHandleW(names[i]));
  }
  EXPECT_NE(found[0], nullptr);
  EXPECT_EQ(found[4], nullptr);
  EXPECT_EQ(found[5], nullptr);
  EXPECT_EQ(found[6], nullptr) << "not loaded yet";
}

// A module loaded while the process runs is found from then on, and no longer once it is gone.
TEST(LoadedModules, FollowsALoadAndTheUnload) {
  const std::wstring exe = Common::ModuleFileName(::GetModuleHandleW(nullptr));
  const std::wstring path = exe.substr(0, exe.rfind(L'\\') + 1) + L"platform_test_library.dll";
  ASSERT_EQ(FindOne(L"platform_test_library.dll"), nullptr);
  HMODULE loaded = ::LoadLibraryW(path.c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(FindOne(L"platform_test_library.dll"), loaded);
  EXPECT_EQ(FindOne(L"Platform_Test_Library.DLL"), loaded);
  ASSERT_TRUE(::FreeLibrary(loaded));
  EXPECT_EQ(FindOne(L"platform_test_library.dll"), nullptr);
}

}  // namespace
