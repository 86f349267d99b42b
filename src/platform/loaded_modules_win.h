#pragma once
// Windows: modules looked up in the process's list of loaded modules, the list that the Windows
// loader itself consults for GetModuleHandle. Nothing is loaded, opened or searched for: Wine's
// GetModuleHandle searches the DLL path and opens the file it finds for a module that is not
// loaded (a quarter of a millisecond and more per call), Windows' does not.

#include <cstddef>

#include "core/win32_win.h"

namespace Windows {

// For each of `count` base names ("shell32.dll"; the case does not matter), the module's handle
// when a module of that name is loaded now, else null; one walk of the list for all of them,
// under the loader's lock, so that no load or unload changes the list meanwhile. The handles
// carry no reference of their own, as GetModuleHandle's do not.
void FindLoadedModules(const wchar_t* const* baseNames, std::size_t count, HMODULE* found);

}  // namespace Windows
