#include "core/spin_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Common::SpinClock::MonotonicNanoseconds;
using Common::SpinClock::Now;
using Common::SpinClock::Ticks;
using Common::SpinClock::TicksIn;

// Ticks counted over an interval of the reference clock, however long the thread was off its
// core meanwhile: both clocks run on.
Ticks TicksOver(std::uint64_t nanoseconds) {
  const std::uint64_t startTime = MonotonicNanoseconds();
  const Ticks startTicks = Now();
  while (MonotonicNanoseconds() - startTime < nanoseconds) {
  }
  return Now() - startTicks;
}

// The calibrated rate converts the reference clock's time into the counter's ticks: a spin bound
// of so many microseconds lasts that long, on any processor.
TEST(SpinClock, CalibratedRateMatchesTheMonotonicClock) {
  struct Case {
    std::uint32_t microseconds;
  };
  for (const Case c : {Case{2'000}, Case{20'000}}) {
    SCOPED_TRACE(c.microseconds);
    const Ticks expected = TicksIn(c.microseconds);
    const Ticks measured = TicksOver(std::uint64_t{c.microseconds} * 1000);
    ASSERT_GT(expected, 0u);
    EXPECT_GT(measured, expected - expected / 10);
    EXPECT_LT(measured, expected + expected / 10);
  }
}

}  // namespace
