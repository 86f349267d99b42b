#include "core/spin_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Common::SpinClock::MonotonicNanoseconds;
using Common::SpinClock::Now;
using Common::SpinClock::Ticks;
using Common::SpinClock::TicksIn;

// The counter's ticks between two reads of the reference clock at least `nanoseconds` apart, as
// bounds: the counter is read before and after each reference read, so a thread taken off its
// core in between widens the bounds and cannot move the true count outside them.
struct TickBounds {
  std::uint64_t nanoseconds;  // the reference interval measured
  Ticks least;
  Ticks most;
};
TickBounds TicksOver(std::uint64_t nanoseconds) {
  const Ticks beforeStart = Now();
  const std::uint64_t startTime = MonotonicNanoseconds();
  const Ticks afterStart = Now();
  std::uint64_t endTime = startTime;
  Ticks beforeEnd = afterStart;
  do {
    beforeEnd = Now();
    endTime = MonotonicNanoseconds();
  } while (endTime - startTime < nanoseconds);
  const Ticks afterEnd = Now();
  return TickBounds{endTime - startTime, beforeEnd - afterStart, afterEnd - beforeStart};
}

// The calibrated rate converts the reference clock's time into the counter's ticks: a spin bound
// of so many microseconds lasts that long, on any processor.
TEST(SpinClock, CalibratedRateMatchesTheMonotonicClock) {
  struct Case {
    std::uint32_t microseconds;
  };
  for (const Case c : {Case{2'000}, Case{20'000}}) {
    SCOPED_TRACE(c.microseconds);
    const Ticks calibrated = TicksIn(c.microseconds);
    ASSERT_GT(calibrated, 0u);
    const TickBounds measured = TicksOver(std::uint64_t{c.microseconds} * 1000);
    // The calibrated ticks for the interval actually measured, which may be a little longer.
    const double expected =
        static_cast<double>(calibrated) * measured.nanoseconds / (c.microseconds * 1000.0);
    EXPECT_GT(expected, 0.9 * measured.least);
    EXPECT_LT(expected, 1.1 * measured.most);
  }
}

}  // namespace
