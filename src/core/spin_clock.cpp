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

// The counter at the moment `reference` was read: the middle of two counter reads around the read.
// Out of line, so that every stamp runs the same instructions between its three reads, which the
// first, uncounted stamp has already brought in (an emulator such as valgrind translates code on
// first use, and would otherwise do that inside one bracket only).
struct Stamp {
  std::uint64_t reference;
  Ticks ticks;
};
[[gnu::noinline]] Stamp StampNow() {
  const Ticks before = Now();
  const std::uint64_t reference = MonotonicNanoseconds();
  const Ticks after = Now();
  return Stamp{reference, before + (after - before) / 2};
}

Ticks Calibrate() {
  StampNow();  // uncounted: see above
  const Stamp start = StampNow();
  Stamp end = start;
  do {
    end = StampNow();
  } while (end.reference - start.reference < kCalibrationNanoseconds);
  const Ticks rate = (end.ticks - start.ticks) * 1'000'000 / (end.reference - start.reference);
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
