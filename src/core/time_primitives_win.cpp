// Windows: the system clock and conversions of kernel32, and ntdll's seconds since 1970, each
// looked up once at run time, with a fallback for systems that lack it.

#include "core/time_primitives_win.h"
#include "core/time_primitives.h"

#include <cstddef>
#include <cstring>

#include "core/exported_function_win.h"

namespace Common::TimePrimitives {
namespace {

// ToWindows and FromWindows copy raw bytes between the two structs, so size and every field offset
// must agree; a reordered field stops the build here instead of swapping values silently.
static_assert(sizeof(SystemTime) == sizeof(SYSTEMTIME), "SystemTime mirrors SYSTEMTIME");
static_assert(offsetof(SystemTime, wYear) == offsetof(SYSTEMTIME, wYear));
static_assert(offsetof(SystemTime, wMonth) == offsetof(SYSTEMTIME, wMonth));
static_assert(offsetof(SystemTime, wDayOfWeek) == offsetof(SYSTEMTIME, wDayOfWeek));
static_assert(offsetof(SystemTime, wDay) == offsetof(SYSTEMTIME, wDay));
static_assert(offsetof(SystemTime, wHour) == offsetof(SYSTEMTIME, wHour));
static_assert(offsetof(SystemTime, wMinute) == offsetof(SYSTEMTIME, wMinute));
static_assert(offsetof(SystemTime, wSecond) == offsetof(SYSTEMTIME, wSecond));
static_assert(offsetof(SystemTime, wMilliseconds) == offsetof(SYSTEMTIME, wMilliseconds));

using LocalToUtcFunction = BOOL(WINAPI*)(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local,
                                         SYSTEMTIME* utc);
using SecondsSince1970Function = BOOLEAN(NTAPI*)(const LARGE_INTEGER* time, ULONG* seconds);

// kernel32 and ntdll are never unloaded: each function is looked up once (LookedUpOnce).
LocalToUtcFunction LookUpLocalToUtc() {
  auto found = Windows::ExportedFunction<LocalToUtcFunction>(GetModuleHandleA("kernel32.dll"),
                                                             "TzSpecificLocalTimeToSystemTime");
  return found ? found : &LocalToUtcWithCurrentBias;
}

SecondsSince1970Function LookUpSecondsSince1970() {
  return Windows::ExportedFunction<SecondsSince1970Function>(GetModuleHandleA("Ntdll.dll"),
                                                             "RtlTimeToSecondsSince1970");
}

}  // namespace

// Copying the bytes avoids reading one struct type through a pointer to the other, which the
// aliasing rules forbid.
SYSTEMTIME ToWindows(const SystemTime& time) {
  SYSTEMTIME converted;
  std::memcpy(&converted, &time, sizeof converted);
  return converted;
}
SystemTime FromWindows(const SYSTEMTIME& time) {
  SystemTime converted;
  std::memcpy(&converted, &time, sizeof converted);
  return converted;
}

// Ignores the zone argument and applies the bias in force now, not the one for the given date: in
// a zone with summer time, a July time converted in January is shifted by the winter bias. The
// chain stops at the first conversion that fails and returns FALSE.
BOOL WINAPI LocalToUtcWithCurrentBias(const TIME_ZONE_INFORMATION*, const SYSTEMTIME* local,
                                      SYSTEMTIME* utc) {
  FILETIME localFileTime;
  FILETIME utcFileTime;
  return SystemTimeToFileTime(local, &localFileTime) &&
         LocalFileTimeToFileTime(&localFileTime, &utcFileTime) &&
         FileTimeToSystemTime(&utcFileTime, utc);
}

SystemTime CurrentUtc() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  return FromWindows(now);
}

bool LocalToUtc(const SystemTime& local, SystemTime& utc) {
  const SYSTEMTIME localTime = ToWindows(local);
  SYSTEMTIME utcTime{};
  if (!Windows::LookedUpOnce<&LookUpLocalToUtc>()(nullptr, &localTime, &utcTime)) return false;
  utc = FromWindows(utcTime);
  return true;
}

bool ToFileTime(const SystemTime& time, std::uint64_t& fileTime) {
  const SYSTEMTIME systemTime = ToWindows(time);
  FILETIME converted;
  if (!SystemTimeToFileTime(&systemTime, &converted)) return false;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 4294967301.
  fileTime = (std::uint64_t{converted.dwHighDateTime} << 32) | converted.dwLowDateTime;
  return true;
}

bool SystemSecondsSince1970(std::uint64_t fileTime, std::uint32_t& seconds) {
  // On every event: the lookup is not made again (it would take the loader lock each time).
  const SecondsSince1970Function convert = Windows::LookedUpOnce<&LookUpSecondsSince1970>();
  if (!convert) return false;
  LARGE_INTEGER time;
  time.QuadPart = static_cast<LONGLONG>(fileTime);
  ULONG converted = 0;
  if (!convert(&time, &converted)) return false;
  seconds = converted;
  return true;
}

}  // namespace Common::TimePrimitives
