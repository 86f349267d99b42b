#include "core/spin_clock.h"

#include <atomic>

namespace Common::SpinClock {
namespace {

// Zero until calibrated; constant-initialised, so a lock in static storage can spin before any
// dynamic initialiser has run. Two threads that calibrate at once store nearly the same rate.
std::atomic<Ticks> ticksPerMillisecond{0};

// Long enough that the reference clock's granularity (under a microsecond on every system this
// runs on) is well below one percent of it; short enough to cost nothing at the first contention.
constexpr std::uint64_t kCalibrationNanoseconds = 50'000;

Ticks Calibrate() {
  const std::uint64_t startTime = MonotonicNanoseconds();
  const Ticks startTicks = Now();
  std::uint64_t elapsed = 0;
  do {
    elapsed = MonotonicNanoseconds() - startTime;
  } while (elapsed < kCalibrationNanoseconds);
  const Ticks ticks = Now() - startTicks;
  const Ticks rate = ticks * 1'000'000 / elapsed;
  return rate != 0 ? rate : 1;
}

}  // namespace

Ticks TicksIn(std::uint32_t microseconds) {
  Ticks rate = ticksPerMillisecond.load(std::memory_order_relaxed);
  if (rate == 0) {
    rate = Calibrate();
    ticksPerMillisecond.store(rate, std::memory_order_relaxed);
  }
  return rate * microseconds / 1000;
}

}  // namespace Common::SpinClock
