// Windows: loading and unloading hollin.dll a thousand times in one host process, with a
// registration, a handler and traces each time: every load succeeds, every FreeLibrary unmaps our
// modules, and neither the handles in use, the private bytes, the heaps nor the TLS indexes grow
// with the cycles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "plugin_host_win.h"
#include "process_resources_win.h"

#include <psapi.h>

#include "support/program_folder_win.h"

namespace {

std::wstring Lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return text;
}

// The full paths of the modules mapped in this process, in lower case.
std::vector<std::wstring> MappedModules() {
  std::vector<HMODULE> modules(256);
  DWORD bytes = 0;
  for (;;) {
    const DWORD capacity = static_cast<DWORD>(modules.size() * sizeof(HMODULE));
    if (!EnumProcessModules(GetCurrentProcess(), modules.data(), capacity, &bytes)) {
      ADD_FAILURE() << "EnumProcessModules failed with " << GetLastError();
      return {};
    }
    if (bytes <= capacity) break;
    modules.resize(bytes / sizeof(HMODULE));
  }
  modules.resize(bytes / sizeof(HMODULE));
  std::vector<std::wstring> paths;
  for (HMODULE module : modules) paths.push_back(Lower(PluginTest::ModulePath(module)));
  std::sort(paths.begin(), paths.end());
  return paths;
}

// True for a module of this build's folder (hollin.dll, resource.dll, ...) or of our names.
bool IsOurs(const std::wstring& path) {
  const std::wstring folder = Lower(TestSupport::ProgramFolder());
  const std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  return path.compare(0, folder.size(), folder) == 0 || name == L"hollin.dll" ||
         name == L"resource.dll";
}

// One host's life with the library: load, register, trace before and after the handler.
void RunOneCycle() {
  PluginTest::ReceivedEvents().clear();
  {
    PluginTest::LoadedPlugin plugin;
    ASSERT_NE(plugin.module(), nullptr);
    plugin.message(3, 5, 18, L"before the handler");
    plugin.setEventHandler(&PluginTest::RecordEvent);
    plugin.message(3, 5, 19, L"after the handler");
  }
  ASSERT_EQ(PluginTest::ReceivedEvents().size(), 2u);
  PluginTest::ReceivedEvents().clear();
  EXPECT_EQ(GetModuleHandleW(L"hollin.dll"), nullptr) << "FreeLibrary left the library mapped";
  EXPECT_EQ(GetModuleHandleW(L"resource.dll"), nullptr) << "the resource library stayed mapped";
}

TEST(DllLoadCycle, AThousandCyclesKeepHandlesAndPrivateBytesFlat) {
  const std::vector<std::wstring> modulesBefore = MappedModules();
  // The first cycles map what stays in the process anyway (the cryptographic provider's
  // modules, which Wine keeps with user32), and the first SCOPED_TRACE on this thread makes
  // gtest keep what it keeps for a thread.
  for (int cycle = 0; cycle < 20; ++cycle) {
    SCOPED_TRACE(cycle);
    RunOneCycle();
  }
  const PluginTest::ProcessResources before = PluginTest::MeasureProcessResources();
  constexpr int kCycles = 1000;
  for (int cycle = 0; cycle < kCycles && !HasFatalFailure(); ++cycle) {
    SCOPED_TRACE(cycle);
    RunOneCycle();
  }
  // Handles: one kept per cycle would add kCycles; the slack allows for noise that arrives once,
  // so that even one handle in 500 cycles goes beyond it. Private bytes: 64 bytes kept per cycle
  // would add 64 000 and more with the heap's own headers; the C++ runtime's exception reserve,
  // once kept by every load, added 75 MB. Heap bytes, counted to the byte: one 8-byte block kept
  // per cycle would add 8000. Nothing in a cycle takes a TLS index for good.
  PluginTest::ExpectNoGrowth(before, PluginTest::MeasureProcessResources(),
                             {2, 64 * 1024, 4 * 1024});

  for (const std::wstring& path : MappedModules()) {
    const bool mappedBefore = std::binary_search(modulesBefore.begin(), modulesBefore.end(), path);
    EXPECT_TRUE(mappedBefore || !IsOurs(path)) << "still mapped: " << path;
  }
}

}  // namespace
