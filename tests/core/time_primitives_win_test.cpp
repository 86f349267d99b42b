// Windows: the replacement that Windows systems without TzSpecificLocalTimeToSystemTime get (under
// TZ=America/New_York the bias is not 0, see CMakeLists.txt), and ntdll's seconds since 1970 from
// threads that all use the conversion for the first time at once.

#include "core/time_primitives_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/time_primitives.h"

namespace {

using Common::TimePrimitives::LocalToUtcWithCurrentBias;

std::uint64_t FileTimeOf(const SYSTEMTIME& time) {
  FILETIME fileTime{};
  EXPECT_TRUE(SystemTimeToFileTime(&time, &fileTime));
  return (std::uint64_t{fileTime.dwHighDateTime} << 32) | fileTime.dwLowDateTime;
}

// Right for the present, whose bias it applies, whatever zone it is handed.
TEST(TimeValueLocal, CurrentBiasFallbackConvertsThePresent) {
  TIME_ZONE_INFORMATION farAway{};
  farAway.Bias = -600;
  for (const TIME_ZONE_INFORMATION* zone :
       {static_cast<TIME_ZONE_INFORMATION*>(nullptr), &farAway}) {
    SYSTEMTIME before;
    SYSTEMTIME local;
    SYSTEMTIME after;
    GetSystemTime(&before);
    GetLocalTime(&local);
    GetSystemTime(&after);
    SYSTEMTIME utc{};
    ASSERT_TRUE(LocalToUtcWithCurrentBias(zone, &local, &utc));
    constexpr std::uint64_t kOneMillisecond = 10000;
    EXPECT_GE(FileTimeOf(utc) + kOneMillisecond, FileTimeOf(before));
    EXPECT_LE(FileTimeOf(utc), FileTimeOf(after) + kOneMillisecond);
  }
}

TEST(TimeValueLocal, CurrentBiasFallbackRefusesAnImpossibleDate) {
  const SYSTEMTIME month13{2024, 13, 0, 1, 12, 0, 0, 0};
  SYSTEMTIME utc{};
  EXPECT_FALSE(LocalToUtcWithCurrentBias(nullptr, &month13, &utc));
}

// Each test runs in a process of its own, so the threads below are the conversion's first users.
TEST(SystemSecondsSince1970, RightOnEveryThreadOfAConcurrentFirstUse) {
  struct Case {
    std::uint64_t fileTime;
    bool converts;
    std::uint32_t seconds;
  };
  constexpr std::uint64_t kTicksPerSecond = 10000000;
  constexpr std::uint64_t k1970 = 116444736000000000;
  static const Case kCases[] = {
      {k1970, true, 0},
      {k1970 + 946684800 * kTicksPerSecond + kTicksPerSecond - 1, true, 946684800},
      {k1970 + 0xFFFFFFFFull * kTicksPerSecond, true, 0xFFFFFFFF},  // 2106, the last second
      {k1970 + 0x100000000ull * kTicksPerSecond, false, 0},
      {k1970 - 1, false, 0},
  };
  constexpr int kThreads = 8;
  std::atomic<bool> go{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      while (!go) std::this_thread::yield();
      for (const Case& c : kCases) {
        std::uint32_t seconds = 0xDEADBEEF;
        const bool converts = Common::TimePrimitives::SystemSecondsSince1970(c.fileTime, seconds);
        if (converts != c.converts || (converts && seconds != c.seconds)) ++wrong;
      }
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
