// Windows: the spin clock's reference, the performance counter.

#include "core/spin_clock.h"

#include "core/win32_win.h"

namespace Common::SpinClock {

std::uint64_t MonotonicNanoseconds() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  const auto perSecond = static_cast<std::uint64_t>(frequency.QuadPart);
  const auto count = static_cast<std::uint64_t>(counter.QuadPart);
  // Whole seconds apart, so that the product cannot overflow however long the system has run.
  return count / perSecond * 1'000'000'000u + count % perSecond * 1'000'000'000u / perSecond;
}

}  // namespace Common::SpinClock
