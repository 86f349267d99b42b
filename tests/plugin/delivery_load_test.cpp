// Sixteen threads tracing through the library's callbacks for ten seconds while the handler
// comes and goes.

#include <gtest/gtest.h>

#include "plugin/process_delivery.h"
#include "plugin/trace_callbacks.h"
#include "support/tracing_load.h"

namespace {

TEST(DeliveryLoad, SixteenThreadsWhileTheHandlerComesAndGoes) {
  Plugin::StartProcessDelivery();
  const PluginTest::LoadCounts counts = PluginTest::RunTracingLoad(
      {&Plugin::MessageTrace, &::SetEventHandler}, 16, std::chrono::seconds(10));
  Plugin::StopProcessDelivery();
  PluginTest::ExpectEveryEventOnce(counts);
}

}  // namespace
