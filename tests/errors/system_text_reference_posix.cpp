#include "errors/system_text_reference.h"

namespace TestSupport {

// No system message table natively: the kind has no text to give.
Common::WideString ExpectedWindowsErrorMessage(std::uint32_t) { return Common::WideString(); }

}  // namespace TestSupport
