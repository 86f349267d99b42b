#pragma once
// A clock for spin-waits: the processor's time-stamp counter, read inline in a few cycles, with
// its rate calibrated once per process against the system's monotonic clock. A spin bounded in
// this clock lasts the same time on every processor, where a count of pause instructions lasts
// ten times longer on one than on another.

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace Common::SpinClock {

using Ticks = std::uint64_t;

// The system's monotonic clock in nanoseconds; one implementation per platform.
std::uint64_t MonotonicNanoseconds();

inline Ticks Now() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  return MonotonicNanoseconds();  // no counter of its own: the ticks are nanoseconds
#endif
}

// Counter ticks in `microseconds`. The first call calibrates (about 50 microseconds of waiting
// on the calling thread); every later one reads the stored rate.
Ticks TicksIn(std::uint32_t microseconds);

}  // namespace Common::SpinClock
