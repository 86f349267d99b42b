#pragma once
// Windows: the folder of the running test program, where the build puts the DLLs and helper
// programs that the tests load and start beside it.

#include <string>

namespace TestSupport {

// The folder's full path, ending in a backslash.
std::wstring ProgramFolder();

}  // namespace TestSupport
