#pragma once
// The long error text: the full account of an error for display, its message followed by a
// details section with one block per error of its reason chain. The errors may be the host's,
// so everything about them is read through their own ErrorKind tables; the chain is walked
// through the records' reason links without taking or releasing a reference.

#include "core/text.h"
#include "errors/error.h"

namespace Common {

// The message of one error. A Windows error (code 0xFFF0) with an empty message, such as one
// unpacked from bytes, shows the untouched system text of its "code" value instead. Empty for
// the empty handle.
WideString ErrorMessageText(const Error& error);

// The empty handle and code 0 give the message alone. Otherwise: the message, the details
// heading on its own line, one block per error of the chain up to the first empty handle or
// zero code, or, when the reason links loop, up to the first record already shown (each record
// of a loop once), and the separator line without a line break after it. Lines end in LF alone;
// captions come from the catalog and are empty while none is loaded. Nothing is caught: an
// exception from a record's operations, or a failed allocation, reaches the caller.
// The separator line must have been made (MakeSeparatorLine).
WideString BuildLongErrorText(const Error& error);
// The same into `text`, replacing its contents, with `scratch` as the string that each
// record's GetMessage writes into; both keep their storage where it has room.
void BuildLongErrorText(const Error& error, WideString& text, WideString& scratch);

// The same text on one line, for a log: a bar "|" stands for each separator line, and each run
// of line breaks (LF, and the CR of system texts) becomes one space (none after a space already
// there). Needs no start-up step: it is what a failed start-up reports.
WideString OneLineErrorText(const Error& error);

// The separator line of 20 hyphens: a step of the library's start-up, undone at unload.
void MakeSeparatorLine();
void ReleaseSeparatorLine() noexcept;

}  // namespace Common
