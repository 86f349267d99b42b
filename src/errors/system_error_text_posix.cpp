// POSIX: no system message table to ask. A Windows error has no message here, and every code
// but 0 is one without a system text; "code" and the names answer as on Windows.

#include "errors/system_error_text.h"

namespace Common {

void WindowsErrorMessage(const ErrorRecord*, WideString& out) { out.clear(); }

void AppendWindowsErrorText(std::uint32_t code, WideString& out) {
  if (code != 0) out += HOLLIN_WIDE("Unknown Win32 error");
}

}  // namespace Common
