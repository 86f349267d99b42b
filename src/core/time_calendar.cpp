/*
 * Checks calendar dates and converts them to 100-nanosecond units since 1601 by arithmetic alone,
 * with no shared state. The conversion validates first, since the month tables are indexed without
 * a check of their own. It then counts whole days, adds the time of day and scales the sum.
 */
#include "core/time_calendar.h"

namespace Common {
namespace {

bool IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned DaysInMonth(unsigned year, unsigned month) {
  static constexpr unsigned char kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// Days from 1601-01-01 to the given date. 1601 starts a 400-year cycle, so counting from
// there needs no correction beyond the cycle's own leap-year rules.
std::uint64_t DaysSince1601(unsigned year, unsigned month, unsigned day) {
  static constexpr unsigned short kDaysBeforeMonth[12] = {0,   31,  59,  90,  120, 151,
                                                          181, 212, 243, 273, 304, 334};
  const std::uint64_t yearsBefore = year - 1601;
  // For 1970 there are 369 years before: 134685 + 92 - 3 + 0 = 134774 days.
  std::uint64_t days = yearsBefore * 365 + yearsBefore / 4 - yearsBefore / 100 + yearsBefore / 400;
  days += kDaysBeforeMonth[month - 1] + (month > 2 && IsLeapYear(year) ? 1 : 0);
  return days + day - 1;
}

}  // namespace

bool IsValidCalendarTime(const SystemTime& time) {
  // The month's range is tested before DaysInMonth uses it as an index.
  return time.wYear >= 1601 && time.wYear <= 30827 && time.wMonth >= 1 && time.wMonth <= 12 &&
         time.wDay >= 1 && time.wDay <= DaysInMonth(time.wYear, time.wMonth) && time.wHour < 24 &&
         time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

bool CalendarToFileTime(const SystemTime& time, std::uint64_t& fileTime) {
  if (!IsValidCalendarTime(time)) return false;
  const std::uint64_t seconds = DaysSince1601(time.wYear, time.wMonth, time.wDay) * 86400 +
                                time.wHour * 3600u + time.wMinute * 60u + time.wSecond;
  // Even the end of year 30827 stays below 2^63, so this cannot overflow.
  fileTime = (seconds * 1000 + time.wMilliseconds) * 10000;
  return true;
}

}  // namespace Common
