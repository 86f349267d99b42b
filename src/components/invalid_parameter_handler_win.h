#pragma once
// Windows: the run-time library's invalid-parameter handler, kept as an empty one while the library
// is loaded, so that run-time functions given bad parameters report an error instead of ending the
// process. mingw-w64 keeps the handler per module, so this concerns this module's calls only.

namespace Windows {

// Installs the empty handler unless a handler is installed already.
void InstallInvalidParameterHandler();

// Removes the handler again if it is still the empty one; any other handler stays.
void RemoveInvalidParameterHandler() noexcept;

}  // namespace Windows
