#pragma once
// Gregorian calendar arithmetic on SystemTime, as the Windows SystemTimeToFileTime does it. Both
// builds refuse impossible dates with it; the native build also converts with it.

#include <cstdint>

#include "core/time_value.h"

namespace Common {

// The date and time exist: year 1601 to 30827, month 1 to 12, a day of that month, hour below
// 24, minute and second below 60, milliseconds below 1000. The day of the week is not looked at.
bool IsValidCalendarTime(const SystemTime& time);

// 100-nanosecond units since 1601-01-01 00:00; false when the time is not valid.
bool CalendarToFileTime(const SystemTime& time, std::uint64_t& fileTime);

}  // namespace Common
