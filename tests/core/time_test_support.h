#pragma once
// Small helpers shared by the time tests.

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/time_value.h"

namespace TimeTestSupport {

// A date and time with the day of the week left at 0, which no conversion reads.
inline Common::SystemTime At(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                             std::uint16_t hour = 0, std::uint16_t minute = 0,
                             std::uint16_t second = 0, std::uint16_t milliseconds = 0) {
  return Common::SystemTime{year, month, 0, day, hour, minute, second, milliseconds};
}

// Every field, so that a failing comparison shows what differs.
inline std::string Text(const Common::SystemTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u weekday %u", t.wYear,
                t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, t.wDayOfWeek);
  return text;
}

}  // namespace TimeTestSupport
