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

// The counter at the moment `reference` was read: the middle of two counter reads around the read,
// `width` apart. Out of line, so that every stamp runs the same instructions between its three
// reads, which the first, uncounted stamp has already brought in (an emulator such as valgrind
// translates code on first use, and would otherwise do that inside one bracket only).
struct Stamp {
  std::uint64_t reference;
  Ticks ticks;
  Ticks width;
};
[[gnu::noinline]] Stamp StampNow() {
  const Ticks before = Now();
  const std::uint64_t reference = MonotonicNanoseconds();
  const Ticks after = Now();
  return Stamp{reference, before + (after - before) / 2, after - before};
}

// The narrowest of a few stamps: a thread taken off its core inside one bracket would put that
// stamp's middle anywhere in the time it was away.
Stamp NarrowStamp() {
  Stamp narrowest = StampNow();
  for (int i = 1; i < 3; ++i) {
    const Stamp next = StampNow();
    if (next.width < narrowest.width) narrowest = next;
  }
  return narrowest;
}

Ticks Calibrate() {
  StampNow();  // uncounted: see above
  const Stamp start = NarrowStamp();
  while (MonotonicNanoseconds() - start.reference < kCalibrationNanoseconds) {
  }
  const Stamp end = NarrowStamp();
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
