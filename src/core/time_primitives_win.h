#pragma once
// Windows: SystemTime to and from the system's SYSTEMTIME, and the replacement for a missing
// TzSpecificLocalTimeToSystemTime, open to the tests.

#include "core/time_value.h"
#include "core/win32_win.h"

namespace Common::TimePrimitives {

SYSTEMTIME ToWindows(const SystemTime& time);
SystemTime FromWindows(const SYSTEMTIME& time);

// Applies the bias in force now, not the one of the given date, and ignores `zone`.
BOOL WINAPI LocalToUtcWithCurrentBias(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local,
                                      SYSTEMTIME* utc);

}  // namespace Common::TimePrimitives
