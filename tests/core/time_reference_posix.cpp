// POSIX: the C library's mktime, timegm, localtime_r and gmtime_r.

#include "time_reference.h"

#include <ctime>

namespace TimeReference {
namespace {

using Common::SystemTime;

std::tm ToFields(const SystemTime& time) {
  std::tm fields{};
  // struct tm counts years from 1900 and months from 0, so July 2024 becomes 124 and 6.
  fields.tm_year = time.wYear - 1900;
  fields.tm_mon = time.wMonth - 1;
  fields.tm_mday = time.wDay;
  fields.tm_hour = time.wHour;
  fields.tm_min = time.wMinute;
  fields.tm_sec = time.wSecond;
  // A negative value makes mktime work out itself whether summer time applies on that date.
  fields.tm_isdst = -1;
  return fields;
}

// The reverse of ToFields. The weekday is the one the library computed, and the milliseconds come
// from the caller because struct tm has no place for them.
SystemTime FromFields(const std::tm& fields, std::uint16_t milliseconds) {
  return SystemTime{static_cast<std::uint16_t>(fields.tm_year + 1900),
                    static_cast<std::uint16_t>(fields.tm_mon + 1),
                    static_cast<std::uint16_t>(fields.tm_wday),
                    static_cast<std::uint16_t>(fields.tm_mday),
                    static_cast<std::uint16_t>(fields.tm_hour),
                    static_cast<std::uint16_t>(fields.tm_min),
                    static_cast<std::uint16_t>(fields.tm_sec),
                    milliseconds};
}

// The C library normalises impossible fields instead of refusing them: a time exists when
// normalising leaves it as it was.
bool SameFields(const std::tm& a, const std::tm& b) {
  // The weekday and summer time fields are left out, since timegm fills those in even for a valid
  // time.
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
         a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

}  // namespace

std::optional<SystemTime> LocalToUtc(const SystemTime& local) {
  std::tm fields = ToFields(local);
  const std::time_t seconds = std::mktime(&fields);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return FromFields(utc, local.wMilliseconds);
}

std::optional<SystemTime> UtcToLocal(const SystemTime& utc) {
  std::tm fields = ToFields(utc);
  const std::time_t seconds = timegm(&fields);
  std::tm local{};
  localtime_r(&seconds, &local);
  return FromFields(local, utc.wMilliseconds);
}

std::optional<std::uint64_t> FileTime(const SystemTime& time) {
  // Windows' file times cover the years 1601 to 30827.
  if (time.wYear < 1601 || time.wYear > 30827 || time.wMilliseconds > 999) return std::nullopt;
  // timegm rewrites its argument, so the untouched copy is kept for the comparison: February 30,
  // 2024 comes back as March 1 and is refused.
  const std::tm asGiven = ToFields(time);
  std::tm fields = asGiven;
  const std::time_t seconds = timegm(&fields);
  if (!SameFields(fields, asGiven)) return std::nullopt;
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  // The sum is never negative, as 1601-01-01 gives -11644473600 seconds and so 0. The start of
  // 1970 gives 116444736000000000.
  return static_cast<std::uint64_t>(seconds + kSecondsFrom1601To1970) * 10000000 +
         time.wMilliseconds * 10000u;
}

}  // namespace TimeReference
