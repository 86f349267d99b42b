#pragma once
// Texts that the library hands to a host to own: zero-terminated copies in the library's heap,
// given back through FreeExtendedErrorText, whichever export made them.

#include "core/text.h"

namespace Plugin {

// Throws std::bad_alloc without memory.
Common::WideChar* NewExportedText(const Common::WideString& text);
void DeleteExportedText(Common::WideChar* text) noexcept;

}  // namespace Plugin
