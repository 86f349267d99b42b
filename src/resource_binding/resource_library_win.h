#pragma once
// Windows: where the plug-in finds the resource library resource.dll.

#include <memory>

#include "platform/shared_library_win.h"

namespace Resources {

// A new load of the resource library, owned by the caller: the file that the registry value
// "resource.dll" under HKLM\SOFTWARE\Velmora\Stonewick\CommonComponents names, else the
// resource.dll beside the plug-in's own module, else one from the host program's folder or the
// system directory. Never from the current directory or PATH: a value that is not a full path
// is refused with the Windows reason ERROR_BAD_PATHNAME. A load that fails raises
// Common::Error 0x00000001 with the path tried last as "token" (the bare name for the last).
std::unique_ptr<Common::SharedLibrary> LoadResourceLibrary();

}  // namespace Resources
