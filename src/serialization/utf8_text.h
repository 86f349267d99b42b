#pragma once
// UTF-8 of wide text for the packet encodings: each UTF-16 code unit on its own, one to three
// bytes, surrogate halves encoded separately (the rule of the packed error format).

#include <string>

#include "core/text.h"

namespace Serialization {

// Appends the bytes of one code unit, NUL included, to a narrow buffer.
void AppendUtf8(std::string& out, Common::WideChar unit);

}  // namespace Serialization
