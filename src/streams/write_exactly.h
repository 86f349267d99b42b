#pragma once
// Writing a whole block, where a short write is a failure of the stream.

#include <cstdint>

#include "streams/file_object.h"

namespace Common {

// Writes `length` bytes; when the stream accepts a different number and has no error yet, it
// records 0x00040004 (no space left). The caller tests the stream's error afterwards.
void WriteExactly(o_file& stream, const void* data, std::uint64_t length);

}  // namespace Common
