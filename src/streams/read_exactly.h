#pragma once
// Reading a whole block, where a short read is a failure of the stream.

#include <cstdint>

#include "streams/file_object.h"

namespace Common {

// Reads `length` bytes into `buffer`; when the stream delivers a different number and has no
// error yet, it records 0x00040002 (end of file). The caller tests the stream's error afterwards.
void ReadExactly(i_file& stream, void* buffer, std::uint64_t length);

}  // namespace Common
