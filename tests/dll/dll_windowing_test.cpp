// Loading hollin.dll maps none of the windowing modules: the library binds their functions on
// first call. Observed in a fresh process, the load probe, which imports none of them itself.

#include <gtest/gtest.h>

#include <iterator>

#include "plugin_host_win.h"
#include "windowing_modules_win.h"

#include "support/program_folder_win.h"

namespace {

TEST(DllWindowing, LoadingTheLibraryMapsNoWindowingModule) {
  const std::wstring probe = TestSupport::ProgramFolder() + L"load_probe.exe";
  const DWORD answer = PluginTest::RunToExit(probe, L"\"" + probe + L"\"");
  ASSERT_NE(answer, PluginTest::kProbeMappedBeforeLoad) << "the probe maps one itself";
  ASSERT_NE(answer, PluginTest::kProbeLoadFailed);
  ASSERT_LT(answer, DWORD{1} << std::size(PluginTest::kWindowingModules)) << "exit code " << answer;
  for (std::size_t index = 0; index < std::size(PluginTest::kWindowingModules); ++index) {
    EXPECT_EQ(answer & (DWORD{1} << index), 0u)
        << PluginTest::kWindowingModules[index] << " is mapped after the load";
  }
}

}  // namespace
