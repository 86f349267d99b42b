#pragma once
// Windows: the way into the mingw C runtime from a DLL entry point of our own. A DLL that links
// libstdc++ statically gets the runtime's emergency exception reserve (about 73 KB), which a
// static constructor allocates and nothing frees: without this, every LoadLibrary/FreeLibrary
// cycle of the DLL would leave one in the host's heap. The runtime's per-thread exception state
// is the module's own here too (module_entry_win.cpp), so that it goes with the module.

#include "core/win32_win.h"

namespace Windows {

// Runs the C runtime's entry (static constructors and DllMain, or DllMain and the clean-ups)
// and returns its answer. The TLS index of the exception state is taken before the runtime runs,
// and a thread's state is freed when the thread ends. Once FreeLibrary's clean-ups are over, and
// those the runtime runs for a load that failed, it frees every thread's state and the reserve:
// last of all, since the runtime keeps pointers into the reserve for an exception thrown without
// memory.
BOOL EnterModuleRuntime(HINSTANCE module, DWORD reason, LPVOID reserved);

}  // namespace Windows
