// Windows: kernel32's conversions, linked the ordinary way.

#include "time_reference.h"

#include "core/time_primitives_win.h"

namespace TimeReference {

using Common::TimePrimitives::FromWindows;
using Common::TimePrimitives::ToWindows;

std::optional<Common::SystemTime> LocalToUtc(const Common::SystemTime& local) {
  const SYSTEMTIME in = ToWindows(local);
  SYSTEMTIME out{};
  // A null zone means the zone currently set on the machine.
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &in, &out)) return std::nullopt;
  return FromWindows(out);
}

std::optional<Common::SystemTime> UtcToLocal(const Common::SystemTime& utc) {
  const SYSTEMTIME in = ToWindows(utc);
  SYSTEMTIME out{};
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &in, &out)) return std::nullopt;
  return FromWindows(out);
}

// The weekday of the input is ignored by SystemTimeToFileTime, which returns false for impossible
// dates and times.
std::optional<std::uint64_t> FileTime(const Common::SystemTime& time) {
  const SYSTEMTIME in = ToWindows(time);
  FILETIME out;
  if (!SystemTimeToFileTime(&in, &out)) return std::nullopt;
  // The high half is widened before the shift, because shifting a 32-bit value by 32 bits is
  // undefined.
  return (std::uint64_t{out.dwHighDateTime} << 32) | out.dwLowDateTime;
}

}  // namespace TimeReference
