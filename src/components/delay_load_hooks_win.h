#pragma once
// Windows: the two functions that the delay-load controller installs into the platform's delay-load
// helper of this module.

#include "core/win32_win.h"

// delayimp.h has no include guard: it is included through this header only.
#include <delayimp.h>

namespace Windows {

// Before a library is loaded (dliNotePreLoadLibrary): a name that the controller records is
// loaded from its recorded path, inside this module's own activation context; the module, or
// null when that load fails. Null for every other notification and for unrecorded names, and
// the helper then loads the library in its usual way.
FARPROC WINAPI DelayLoadNotifyHook(unsigned notification, PDelayLoadInfo info);

// A library that cannot be loaded (dliFailLoadLib) raises Common::Error 0x00140FA1 with "path";
// a function that it lacks (dliFailGetProc) raises 0x00140FA2 with "path" and the function's
// name, or 0x00140FA3 with "path" and its ordinal. "path" is the library's recorded path, or its
// name as imported when none is recorded; the reason is the Windows error of the record (0
// without a record). Every other notification returns null.
FARPROC WINAPI DelayLoadFailureHook(unsigned notification, PDelayLoadInfo info);

}  // namespace Windows
