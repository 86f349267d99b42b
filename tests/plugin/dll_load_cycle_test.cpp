// Loading and unloading hollin.dll many times in one host process, with a trace and a handler
// each time: every load succeeds, every FreeLibrary unmaps the library, and the process keeps
// no handle per cycle.

#include <gtest/gtest.h>

#include "plugin_host.h"

namespace {

// Wine answers GetProcessHandleCount with 0, but hands out the lowest free handle slot first:
// the value of a fresh handle stands for the number of handles in use.
std::uintptr_t HandlesInUse() {
  const HANDLE probe = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_NE(probe, nullptr);
  CloseHandle(probe);
  return reinterpret_cast<std::uintptr_t>(probe) / 4;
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
}

TEST(DllLoadCycle, FiveHundredCyclesKeepTheHandleCountFlat) {
  // The first cycles map what stays in the process anyway (the cryptographic provider's
  // modules, the resource library's dependencies), and the first SCOPED_TRACE on this thread
  // makes gtest keep what it keeps for a thread.
  for (int cycle = 0; cycle < 5; ++cycle) {
    SCOPED_TRACE(cycle);
    RunOneCycle();
  }
  const std::uintptr_t before = HandlesInUse();
  for (int cycle = 0; cycle < 500 && !HasFatalFailure(); ++cycle) {
    SCOPED_TRACE(cycle);
    RunOneCycle();
  }
  const std::uintptr_t after = HandlesInUse();
  // The slack allows for noise that arrives once; any handle kept per cycle, even one in 250
  // cycles, goes beyond it.
  EXPECT_LE(after, before + 2) << "handles in use grew from " << before << " to " << after;
}

}  // namespace
