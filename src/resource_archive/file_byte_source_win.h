#pragma once
// Windows: a module file as a ByteSource, read at explicit offsets so that every open member
// of one archive can share the one file handle.

#include <cstdint>
#include <memory>

#include "core/text.h"
#include "resource_archive/byte_source.h"

namespace ResourceArchive {

// Opens `path` for reading, letting others read, write and delete it meanwhile (the module is
// mapped by the loader anyway); null when it cannot be opened, with the Windows error in
// `systemError`.
std::unique_ptr<ByteSource> OpenFileByteSource(const Common::WideString& path,
                                               std::int32_t& systemError);

}  // namespace ResourceArchive
