#pragma once
// Windows: the key paths of the two component directories under HKEY_LOCAL_MACHINE, each read once
// per process from the resource library's product strings.

#include "core/text.h"

namespace Windows {

// The product strings "reg_global_components" and "reg_common_components"; empty when the
// resource library has no loader or no such string. The first call reads the string, which
// binds the resource library; a read that raises (the library's load error) is tried again by
// the next call.
const Common::WideString& GlobalComponentsKeyPath();
const Common::WideString& CommonComponentsKeyPath();

// Frees both strings; a later call reads its string anew.
void ReleaseComponentKeyPaths() noexcept;

}  // namespace Windows
