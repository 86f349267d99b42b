#pragma once
// What the Windows-error kind's message must be on the machine at hand, taken from the system
// itself rather than from the code under test.

#include <cstdint>

#include "core/text.h"

namespace TestSupport {

// The message for a "code" without bit 28: the system's text, tidied as table entries are.
// Empty when the system has none, and always empty natively, where there is no system table.
Common::WideString ExpectedWindowsErrorMessage(std::uint32_t code);

// The long error text's fallback for a Windows error without a message: the system's text
// untouched, or "Unknown Win32 error" where it has none (natively, for every code but 0).
Common::WideString ExpectedWindowsErrorText(std::uint32_t code);

}  // namespace TestSupport
