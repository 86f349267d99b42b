// POSIX: the spin clock's reference, CLOCK_MONOTONIC.

#include "core/spin_clock.h"

#include <ctime>

namespace Common::SpinClock {

std::uint64_t MonotonicNanoseconds() {
  std::timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
         static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace Common::SpinClock
