#include "core/time_value.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "time_reference.h"
#include "time_test_support.h"

namespace {

using Common::kZoneUtc;
using Common::SystemTime;
using Common::TimeValue;
using TimeTestSupport::At;
using TimeTestSupport::Text;

TimeValue Utc(const SystemTime& time) { return TimeValue{time, kZoneUtc, true}; }
TimeValue Local(const SystemTime& time, std::uint32_t zone) { return TimeValue{time, zone, true}; }

// Every value other than 2 means local time.
constexpr std::uint32_t kLocalZones[] = {0, 1, 3, 0xFFFFFFFF};

void ExpectEmptyUtc(const TimeValue& value) {
  EXPECT_FALSE(value.valid);
  EXPECT_EQ(value.zone, kZoneUtc);
  EXPECT_EQ(Text(value.time), Text(SystemTime{}));
}

struct UtcCase {
  const char* name;
  SystemTime time;
  std::uint64_t seconds;
};

const UtcCase kUtcCases[] = {
    {"one second", At(1970, 1, 1, 0, 0, 1), 1},
    {"milliseconds are dropped", At(1970, 1, 1, 0, 0, 1, 999), 1},
    {"a billion seconds", At(2001, 9, 9, 1, 46, 40), 1000000000},
    {"the start of 1970", At(1970, 1, 1), 0},
    {"a leap day", At(2024, 2, 29, 12), 1709208000},
    {"the leap day of a year divisible by 400", At(2000, 2, 29), 951782400},
    {"the last second that fits 32 bits", At(2106, 2, 7, 6, 28, 15), 4294967295u},
    {"the first second beyond 32 bits", At(2106, 2, 7, 6, 28, 16), 4294967296u},
    {"the last representable time", At(30827, 12, 31, 23, 59, 59, 999), 910670515199u},
    {"a day of the week that is wrong", SystemTime{1970, 1, 6, 1, 0, 0, 1, 0}, 1},
    // Times before 1970 and impossible times end in 0.
    {"the last second before 1970", At(1969, 12, 31, 23, 59, 59), 0},
    {"the first day of file times", At(1601, 1, 1), 0},
    {"a year before file times", At(1600, 12, 31), 0},
    {"month 13", At(2024, 13, 1), 0},
    {"month 0", At(2024, 0, 1), 0},
    {"day 0", At(2024, 1, 0), 0},
    {"April 31", At(2024, 4, 31), 0},
    {"February 29 of a common year", At(2023, 2, 29), 0},
    {"February 29 of a century not divisible by 400", At(2100, 2, 29), 0},
    {"hour 24", At(2024, 1, 1, 24), 0},
    {"minute 60", At(2024, 1, 1, 0, 60), 0},
    {"second 60", At(2024, 1, 1, 0, 0, 60), 0},
    {"1000 milliseconds", At(2024, 1, 1, 0, 0, 0, 1000), 0},
};

TEST(TimeValue, UtcSecondsSince1970) {
  for (const UtcCase& c : kUtcCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Common::SecondsSince1970(Utc(c.time)), c.seconds) << Text(c.time);
  }
}

TEST(TimeValue, EmptyValuesGiveZeroAndEmptyUtc) {
  for (std::uint32_t zone : {0u, kZoneUtc, 7u}) {
    SCOPED_TRACE(zone);
    const TimeValue empty = Common::EmptyTime(zone);
    EXPECT_FALSE(empty.valid);
    EXPECT_EQ(empty.zone, zone);
    EXPECT_EQ(Text(empty.time), Text(SystemTime{}));
    EXPECT_EQ(Common::SecondsSince1970(empty), 0u);
    ExpectEmptyUtc(Common::ToUtc(empty));
  }
  // The flag decides, not the fields.
  const TimeValue notValid{At(2001, 9, 9, 1, 46, 40), kZoneUtc, false};
  EXPECT_EQ(Common::SecondsSince1970(notValid), 0u);
  ExpectEmptyUtc(Common::ToUtc(notValid));
}

TEST(TimeValue, ToUtcReturnsUtcValuesUnchanged) {
  // Not even checked: an impossible UTC value passes through as it is.
  for (const SystemTime& time : {SystemTime{2024, 7, 6, 1, 12, 34, 56, 789}, At(2024, 13, 40)}) {
    const TimeValue converted = Common::ToUtc(Utc(time));
    EXPECT_TRUE(converted.valid);
    EXPECT_EQ(converted.zone, kZoneUtc);
    EXPECT_EQ(Text(converted.time), Text(time));
  }
}

TEST(TimeValue, ImpossibleLocalTimeGivesEmptyUtcAndZero) {
  for (const SystemTime& time : {At(2024, 13, 1, 12), At(2023, 2, 29), At(2024, 1, 1, 25)}) {
    SCOPED_TRACE(Text(time));
    ExpectEmptyUtc(Common::ToUtc(Local(time, 0)));
    EXPECT_EQ(Common::SecondsSince1970(Local(time, 0)), 0u);
  }
}

TEST(TimeValue, CurrentTimeIsTheSystemClockInUtc) {
  const std::uint64_t before = static_cast<std::uint64_t>(std::time(nullptr));
  const TimeValue now = Common::CurrentTime();
  const std::uint64_t seconds = Common::CurrentSecondsSince1970();
  const std::uint64_t after = static_cast<std::uint64_t>(std::time(nullptr));

  EXPECT_TRUE(now.valid);
  EXPECT_EQ(now.zone, kZoneUtc);
  // A second of slack for clocks that round differently.
  EXPECT_GE(Common::SecondsSince1970(now) + 1, before);
  EXPECT_LE(Common::SecondsSince1970(now), after + 1);
  EXPECT_GE(seconds + 1, before);
  EXPECT_LE(seconds, after + 1);
}

// Instants in UTC, with their true day of the week; none of them falls into an hour that a change
// of summer time makes ambiguous in local time.
const SystemTime kInstants[] = {
    // year, month, weekday, day, hour, minute, second, milliseconds
    {2024, 1, 1, 15, 12, 0, 0, 0},
    {2024, 7, 1, 1, 12, 0, 0, 0},
    {2001, 9, 0, 9, 1, 46, 40, 0},
    {1999, 12, 5, 31, 23, 59, 59, 500},
    {2038, 1, 2, 19, 3, 14, 8, 0},
    // Either side of the spring change in New York (07:00 UTC).
    {2024, 3, 0, 10, 6, 59, 59, 999},
    {2024, 3, 0, 10, 7, 30, 0, 0},
    // Just after the autumn change there (06:00 UTC) ends the repeated hour.
    {2024, 11, 0, 3, 7, 0, 0, 0},
};

// Runs in the machine's zone and once more with TZ=America/New_York (see CMakeLists.txt).
TEST(TimeValueLocal, LocalTimeConvertsWithTheMachinesZone) {
  for (const SystemTime& utc : kInstants) {
    SCOPED_TRACE(Text(utc));
    const auto local = TimeReference::UtcToLocal(utc);
    ASSERT_TRUE(local.has_value());
    const auto systemUtc = TimeReference::LocalToUtc(*local);
    ASSERT_TRUE(systemUtc.has_value());
    EXPECT_EQ(Text(*systemUtc), Text(utc)) << "the system's own round trip";

    for (std::uint32_t zone : kLocalZones) {
      SCOPED_TRACE(zone);
      const TimeValue converted = Common::ToUtc(Local(*local, zone));
      EXPECT_TRUE(converted.valid);
      EXPECT_EQ(converted.zone, kZoneUtc);
      EXPECT_EQ(Text(converted.time), Text(*systemUtc)) << "local " << Text(*local);
      EXPECT_EQ(Common::SecondsSince1970(Local(*local, zone)), Common::SecondsSince1970(Utc(utc)));
    }
  }
}

// The trace callbacks convert on many threads at once. ctest runs each test in a process of its
// own, so here the threads also race for the first use of the cached converter.
TEST(TimeValueLocal, ConcurrentConversionsAgree) {
  const SystemTime utc{2024, 7, 1, 1, 12, 0, 0, 0};
  const auto local = TimeReference::UtcToLocal(utc);
  ASSERT_TRUE(local.has_value());
  const std::uint64_t expected = Common::SecondsSince1970(Utc(utc));
  constexpr int kThreads = 8;
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        if (Common::SecondsSince1970(Local(*local, 0)) != expected) ++wrong[t];
        if (Common::CurrentSecondsSince1970() < expected) ++wrong[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// In a zone with summer time, the rules of the given date apply, not the offset in force today.
TEST(TimeValueLocal, NewYorkSummerAndWinterOffsets) {
  const char* zone = std::getenv("TZ");
  if (!zone || std::string(zone) != "America/New_York") {
    GTEST_SKIP() << "runs with TZ=America/New_York";
  }
  struct Case {
    SystemTime local;
    SystemTime utc;
  };
  // clang-format off
  const Case cases[] = {
      {At(2024, 7, 1, 12), SystemTime{2024, 7, 1, 1, 16, 0, 0, 0}},     // daylight time, UTC-4
      {At(2024, 1, 15, 12), SystemTime{2024, 1, 1, 15, 17, 0, 0, 0}},   // standard time, UTC-5
      {At(2024, 3, 10, 3, 30), SystemTime{2024, 3, 0, 10, 7, 30, 0, 0}},  // first hour of summer
      {At(2024, 12, 31, 23, 30, 0, 250), SystemTime{2025, 1, 3, 1, 4, 30, 0, 250}},  // next year
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.local));
    EXPECT_EQ(Text(Common::ToUtc(Local(c.local, 0)).time), Text(c.utc));
  }
}

}  // namespace
