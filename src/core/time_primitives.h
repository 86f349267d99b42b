#pragma once
// What the time conversion needs from the operating system. One implementation per platform.
// None of them raises: failures are reported by the return value. Callers pass only times for
// which IsValidCalendarTime holds.

#include <cstdint>

#include "core/time_value.h"

namespace Common::TimePrimitives {

SystemTime CurrentUtc();
// Local time of the current time zone, with that zone's rules for the given date, to UTC.
bool LocalToUtc(const SystemTime& local, SystemTime& utc);
// To 100-nanosecond units since 1601-01-01 00:00 UTC.
bool ToFileTime(const SystemTime& time, std::uint64_t& fileTime);
// The system's own conversion of a file time to 32-bit seconds since 1970, where there is one;
// false when it is missing or refuses the time.
bool SystemSecondsSince1970(std::uint64_t fileTime, std::uint32_t& seconds);

}  // namespace Common::TimePrimitives
