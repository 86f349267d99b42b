// POSIX: the reference texts of the system error tests, natively without a message table.

#include "errors/system_text_reference.h"

namespace TestSupport {

// No system message table natively: the kind has no text to give.
Common::WideString ExpectedWindowsErrorMessage(std::uint32_t) { return Common::WideString(); }

Common::WideString ExpectedWindowsErrorText(std::uint32_t code) {
  return code == 0 ? Common::WideString() : HOLLIN_WIDE("Unknown Win32 error");
}

}  // namespace TestSupport
