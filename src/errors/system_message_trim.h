#pragma once
// The tidying that turns a system message table entry into an error message: table entries end
// in CR LF and one-line ones in a full stop, which read badly inside a longer text.

#include "core/text.h"

namespace Common {

// Removes every CR, then one trailing LF, then a final full stop when no LF is left in the text.
// A message of several lines keeps its full stop.
void TrimSystemMessage(WideString& text);

}  // namespace Common
