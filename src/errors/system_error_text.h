#pragma once
// The system's own text for a Windows error code, untouched: the fallback that the long error
// text shows for a Windows error whose message is empty. Windows only; the native build has no
// system message table.

#include <cstdint>

#include "core/text.h"

namespace Common {

// Empty for 0; otherwise the whole text in the user's default language, line breaks included,
// or "Unknown Win32 error" when the system has none.
WideString WindowsErrorText(std::uint32_t code);

}  // namespace Common
