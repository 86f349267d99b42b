// The replacement that Windows systems without TzSpecificLocalTimeToSystemTime get. Under
// TZ=America/New_York the bias is not 0 (see CMakeLists.txt).

#include "core/time_primitives_win.h"

#include <gtest/gtest.h>

#include <cstdint>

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
  for (const TIME_ZONE_INFORMATION* zone : {static_cast<TIME_ZONE_INFORMATION*>(nullptr), &farAway}) {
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

}  // namespace
