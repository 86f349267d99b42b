// Windows: sixteen threads tracing through hollin.dll for ten seconds while the handler comes and
// goes.

#include <gtest/gtest.h>

#include "plugin_host_win.h"
#include "support/tracing_load.h"

namespace {

TEST(DllLoad, SixteenThreadsWhileTheHandlerComesAndGoes) {
  PluginTest::LoadedPlugin plugin;
  ASSERT_NE(plugin.module(), nullptr);
  const PluginTest::LoadCounts counts = PluginTest::RunTracingLoad(
      {plugin.message, plugin.setEventHandler}, 16, std::chrono::seconds(10));
  PluginTest::ExpectEveryEventOnce(counts);
}

}  // namespace
