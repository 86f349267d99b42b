#pragma once
// The long error text of hollin.dll: the whole localized account of an error for display, its
// message followed by one block per error of its reason chain (code, module, line tag,
// parameters, message), each block opened by a line of 20 hyphens and the last one closed by
// another; an error of code 0 gives its message alone. The captions come from the library's
// message catalog, in its language (docs/catalog.md says how to change them). The library ends
// its lines in LF and the last one not at all; a system text is kept as the system gives it, so
// a Windows error without a message of its own (code 0xFFF0) brings the system's text with its
// CR LF. docs/host-guide.md shows the text of the example host's error.
//
// Both functions may be called from any thread, at once: they share no state that changes.

#include "hollin/wide_text.h"

namespace Common {
class Error;
}

extern "C" {

// Renders the error that `error` points to: one of the library's, one unpacked from bytes or
// the host's own record, read only through its ErrorKind table. Returns a new zero-terminated
// text that the caller owns and must give back to FreeExtendedErrorText (never to delete or
// free). An empty handle, and a null pointer alike, give a text that is the terminator alone.
// The handle is only read: its reference count ends as it began. Nothing is caught: an
// exception thrown by the record's operations, or std::bad_alloc, reaches the caller.
Hollin::WideChar* GetLongErrorText(const Common::Error* error);

// Releases a text returned by GetLongErrorText; null does nothing.
void FreeExtendedErrorText(Hollin::WideChar* text);

}  // extern "C"

// Function pointer types for hosts that load the library by name (GetProcAddress).
namespace Hollin {
using GetLongErrorTextFunction = decltype(&::GetLongErrorText);
using FreeExtendedErrorTextFunction = decltype(&::FreeExtendedErrorText);
}  // namespace Hollin
