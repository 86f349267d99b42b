#pragma once
// Calendar time values and their conversion to the seconds-since-1970 time stamps that events
// carry.

#include <cstdint>

namespace Common {

// Field for field the Windows SYSTEMTIME (the Windows build checks the layout), so that portable
// code can hold one without <windows.h>.
struct SystemTime {
  std::uint16_t wYear;
  std::uint16_t wMonth;      // 1 = January
  std::uint16_t wDayOfWeek;  // 0 = Sunday; ignored on input
  std::uint16_t wDay;
  std::uint16_t wHour;
  std::uint16_t wMinute;
  std::uint16_t wSecond;
  std::uint16_t wMilliseconds;
};

// `zone` of a time given in UTC; every other value means local time of the machine's current
// time zone.
constexpr std::uint32_t kZoneUtc = 2;

struct TimeValue {
  SystemTime time;
  std::uint32_t zone;
  bool valid;  // false for an empty value
};

// The system clock, in UTC.
TimeValue CurrentTime();
// All fields of `time` zero, not valid.
TimeValue EmptyTime(std::uint32_t zone);
// The same instant in UTC; an empty value when `value` is empty or cannot be converted.
TimeValue ToUtc(const TimeValue& value);
// Whole seconds since 1970-01-01 00:00:00 UTC (milliseconds dropped); 0 when `value` is empty,
// lies before 1970 or cannot be converted.
std::uint64_t SecondsSince1970(const TimeValue& value);
std::uint64_t CurrentSecondsSince1970();

}  // namespace Common
