#include "errors/windows_error.h"

namespace Common {

// The native build has no system message table to ask, so a Windows error has no message here;
// its "code" and names answer as on Windows.
void WindowsErrorMessage(const ErrorRecord*, WideString& out) { out.clear(); }

}  // namespace Common
