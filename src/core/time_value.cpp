#include "core/time_value.h"

#include "core/time_calendar.h"
#include "core/time_primitives.h"

namespace Common {
namespace {
namespace os = TimePrimitives;

// 1970-01-01 00:00:00 UTC as a file time.
constexpr std::uint64_t kUnixEpochFileTime = 116444736000000000u;
constexpr std::uint64_t kFileTimeUnitsPerSecond = 10000000u;
}  // namespace

// Both conversions refuse impossible dates before the system sees them, because not every system
// refuses them itself: Wine takes February 29 of any year and moves it to March 1.

TimeValue CurrentTime() { return TimeValue{os::CurrentUtc(), kZoneUtc, true}; }

TimeValue EmptyTime(std::uint32_t zone) { return TimeValue{SystemTime{}, zone, false}; }

TimeValue ToUtc(const TimeValue& value) {
  if (!value.valid) return EmptyTime(kZoneUtc);
  if (value.zone == kZoneUtc) return value;
  SystemTime utc{};
  if (!IsValidCalendarTime(value.time) || !os::LocalToUtc(value.time, utc)) {
    return EmptyTime(kZoneUtc);
  }
  return TimeValue{utc, kZoneUtc, true};
}

std::uint64_t SecondsSince1970(const TimeValue& value) {
  if (!value.valid) return 0;
  if (value.zone != kZoneUtc) return SecondsSince1970(ToUtc(value));

  std::uint64_t fileTime = 0;
  if (!IsValidCalendarTime(value.time) || !os::ToFileTime(value.time, fileTime)) return 0;
  std::uint32_t seconds = 0;
  if (os::SystemSecondsSince1970(fileTime, seconds)) return seconds;
  // The unsigned subtraction would turn a time before 1970 into a huge count: such a time is a
  // failure like any other.
  if (fileTime < kUnixEpochFileTime) return 0;
  return (fileTime - kUnixEpochFileTime) / kFileTimeUnitsPerSecond;
}

std::uint64_t CurrentSecondsSince1970() { return SecondsSince1970(CurrentTime()); }

}  // namespace Common
