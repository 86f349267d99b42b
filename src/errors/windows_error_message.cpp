#include "errors/windows_error.h"

namespace Common {

// System texts are not looked up yet: the message stays empty, while "code" and the names
// answer as usual.
void WindowsErrorMessage(const ErrorRecord*, WideString& out) { out.clear(); }

}  // namespace Common
