#pragma once
// The Windows-error kind (code 0xFFF0): a failed Windows call's code, in HRESULT form, carried
// as the reason of the caller's own error.

#include "errors/error.h"

namespace Common {

// The kind's message operation: the system's text for the record's "code" value.
void WindowsErrorMessage(const ErrorRecord* record, WideString& out);

}  // namespace Common
