// POSIX: the C library's clock and time-zone rules, with the calendar arithmetic of
// time_calendar.cpp in place of SystemTimeToFileTime.

#include "core/time_primitives.h"

#include <cerrno>
#include <ctime>
#include <mutex>

#include "core/time_calendar.h"

namespace Common::TimePrimitives {
namespace {

SystemTime FromUtcSeconds(std::time_t seconds, std::uint16_t milliseconds) {
  std::tm fields{};
  gmtime_r(&seconds, &fields);
  return SystemTime{static_cast<std::uint16_t>(fields.tm_year + 1900),
                    static_cast<std::uint16_t>(fields.tm_mon + 1),
                    static_cast<std::uint16_t>(fields.tm_wday),
                    static_cast<std::uint16_t>(fields.tm_mday),
                    static_cast<std::uint16_t>(fields.tm_hour),
                    static_cast<std::uint16_t>(fields.tm_min),
                    static_cast<std::uint16_t>(fields.tm_sec),
                    milliseconds};
}

}  // namespace

SystemTime CurrentUtc() {
  std::timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return FromUtcSeconds(now.tv_sec, static_cast<std::uint16_t>(now.tv_nsec / 1000000));
}

bool LocalToUtc(const SystemTime& local, SystemTime& utc) {
  std::tm fields{};
  fields.tm_year = local.wYear - 1900;
  fields.tm_mon = local.wMonth - 1;
  fields.tm_mday = local.wDay;
  fields.tm_hour = local.wHour;
  fields.tm_min = local.wMinute;
  fields.tm_sec = local.wSecond;
  fields.tm_isdst = -1;  // the zone's rules for that date decide
  std::time_t seconds;
  {
    // glibc's mktime re-reads the zone under a lock of its own that ThreadSanitizer cannot see;
    // this one makes the order of concurrent conversions visible to it.
    static std::mutex zoneRules;
    std::lock_guard<std::mutex> hold(zoneRules);
    errno = 0;
    seconds = std::mktime(&fields);
    if (seconds == static_cast<std::time_t>(-1) && errno != 0) return false;
  }
  utc = FromUtcSeconds(seconds, local.wMilliseconds);
  return true;
}

bool ToFileTime(const SystemTime& time, std::uint64_t& fileTime) {
  return CalendarToFileTime(time, fileTime);
}

// There is no system function for this here; the caller's own arithmetic applies.
bool SystemSecondsSince1970(std::uint64_t, std::uint32_t&) { return false; }

}  // namespace Common::TimePrimitives
