#pragma once
// Random bytes from the operating system's cryptographic generator, or from the C library's
// generator when the system one cannot be had.

#include <cstdint>

namespace Common {

// Never fails; may be called from any thread. The first call of the process sets the source up.
void FillRandom(unsigned char* buffer, std::uint32_t length);

}  // namespace Common
