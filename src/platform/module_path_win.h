#pragma once
// Windows: full paths of loaded modules, and the plug-in's own module handle that the DLL's entry
// point records before any static initialisation runs.

#include "core/text.h"
#include "core/win32_win.h"

namespace Common {

// The whole file name of `module`, however long: the buffer grows until the name fits, where a
// fixed MAX_PATH buffer would cut a long path and so name another file. Empty when the system
// cannot report it.
WideString ModuleFileName(HMODULE module);

// The module whose path GetOwnModulePath reports: the DLL's entry point stores its handle when
// the process attaches; a test program stores its own executable's handle.
void SetOwnModuleHandle(HMODULE module);
HMODULE OwnModuleHandle();

// The full path of the plug-in's own module file.
WideString GetOwnModulePath();

}  // namespace Common
