#pragma once
// Windows: named product strings, answered by the resource library's string loader over the
// document "resource.xml" of the plug-in's appended archive. The binding to the library is built on
// the first lookup and kept until ReleaseResourceStrings.

#include "core/text.h"

namespace Resources {

// The named string's NUL-terminated text, readable until the binding is released; null when the
// library has no usable loader or the document holds no string of that name. The first lookup
// loads the resource library: a load that fails raises its load error (0x00000001), leaves
// nothing bound, and the next lookup tries again.
const Common::WideChar* FindResourceString(const char* name);

// As FindResourceString, as a copy: empty where FindResourceString gives null.
Common::WideString GetResourceString(const char* name);

// Frees the loader and unloads the library; the next lookup builds the binding anew. A release
// step of the library's start-up, run before ReleaseResourceDataFile, since the loader reads the
// data file.
void ReleaseResourceStrings() noexcept;

}  // namespace Resources
