/*
 * Checks the calendar conversion against the operating system's own. One test walks every day of a
 * long range of years; the other takes a table of limits and impossible fields, whose verdicts are
 * written down because the system's answer can differ. Both get our result through Ours, as an
 * optional that compares directly with the reference.
 */
#include "core/time_calendar.h"

#include <gtest/gtest.h>

#include <optional>

#include "time_reference.h"
#include "time_test_support.h"

namespace {

using Common::SystemTime;
using TimeTestSupport::At;
using TimeTestSupport::Text;

std::optional<std::uint64_t> Ours(const SystemTime& time) {
  std::uint64_t fileTime = 0;
  if (!Common::CalendarToFileTime(time, fileTime)) return std::nullopt;
  return fileTime;
}

bool IsLeap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Every day from the start of file times to past 2400, at its first and its last millisecond.
TEST(TimeCalendar, EveryDayAgreesWithTheSystem) {
  static constexpr std::uint16_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int mismatches = 0;
  // The count is tested only between years, so a failing year is still finished and can report
  // more than five mismatches.
  for (std::uint16_t year = 1601; year <= 2410 && mismatches < 5; ++year) {
    for (std::uint16_t month = 1; month <= 12; ++month) {
      // February 2024 gives 28 + 1 = 29 days; 2100 keeps 28.
      const std::uint16_t days = kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
      for (std::uint16_t day = 1; day <= days; ++day) {
        for (const SystemTime& time :
             {At(year, month, day), At(year, month, day, 23, 59, 59, 999)}) {
          const auto expected = TimeReference::FileTime(time);
          const auto actual = Ours(time);
          // A refusal differs from a valid 0, the file time of 1601-01-01, though the message
          // prints 0 for both.
          if (expected != actual) {
            ++mismatches;
            ADD_FAILURE() << Text(time) << ": system " << expected.value_or(0) << ", ours "
                          << actual.value_or(0);
          }
        }
      }
    }
  }
}

struct EdgeCase {
  SystemTime time;
  bool possible;
  // Wine 8 takes February 29 of every year and moves it to March 1; Windows refuses it.
  bool systemRefusesToo = true;
};

const EdgeCase kEdges[] = {
    {At(1601, 1, 1), true},
    {At(30827, 12, 31, 23, 59, 59, 999), true},
    {At(9999, 12, 31, 12), true},
    {SystemTime{2024, 7, 0xFFFF, 1, 12, 0, 0, 0}, true},  // the day of the week is not looked at
    {At(1600, 12, 31, 23, 59, 59, 999), false},
    {At(0xFFFF, 1, 1), false},
    {At(2024, 13, 1), false},
    {At(2024, 0, 1), false},
    {At(2024, 1, 0), false},
    {At(2024, 1, 32), false},
    {At(2024, 6, 31), false},
    {At(2024, 2, 30), false},
    {At(2023, 2, 29), false, false},
    {At(2100, 2, 29), false, false},
    {At(2024, 1, 1, 24), false},
    {At(2024, 1, 1, 0, 60), false},
    {At(2024, 1, 1, 0, 0, 60), false},
    {At(2024, 1, 1, 0, 0, 0, 1000), false},
};

TEST(TimeCalendar, EdgesOfTheRangeAndImpossibleTimes) {
  for (const EdgeCase& c : kEdges) {
    SCOPED_TRACE(Text(c.time));
    const auto expected = TimeReference::FileTime(c.time);
    EXPECT_EQ(Common::IsValidCalendarTime(c.time), c.possible);
    if (c.possible) {
      // Two refusals would compare equal below, so the system must first have accepted the time.
      ASSERT_TRUE(expected.has_value());
      EXPECT_EQ(Ours(c.time), expected);
    } else {
      EXPECT_EQ(Ours(c.time), std::nullopt);
      // Where the flag is false, the system's answer goes unchecked: 2023-02-29 passes whether
      // refused or moved.
      if (c.systemRefusesToo) {
        EXPECT_EQ(expected, std::nullopt);
      }
    }
  }
}

}  // namespace
