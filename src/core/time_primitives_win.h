#pragma once
// Windows only: the replacement for a missing TzSpecificLocalTimeToSystemTime, open to the tests.

#include "core/win32.h"

namespace Common::TimePrimitives {

// Applies the bias in force now, not the one of the given date, and ignores `zone`.
BOOL WINAPI LocalToUtcWithCurrentBias(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local,
                                      SYSTEMTIME* utc);

}  // namespace Common::TimePrimitives
