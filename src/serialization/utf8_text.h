#pragma once
// UTF-8 of wide text for the packet encodings: each UTF-16 code unit on its own, one to three
// bytes, surrogate halves encoded separately (the rule of the packed error format).

#include <cstddef>
#include <string>

#include "core/text.h"

namespace Serialization {

// Bytes of the UTF-8 form of the `count` units at `text`.
std::size_t Utf8Size(const Common::WideChar* text, std::size_t count);

// Appends the UTF-8 form of the `count` units at `text`, NULs included: one growth of `out`,
// however many units.
void AppendUtf8(std::string& out, const Common::WideChar* text, std::size_t count);

}  // namespace Serialization
