#pragma once
// Random bytes from the operating system's cryptographic generator, or from a pseudo-random
// generator shared by the whole process when the system one cannot be had.

#include <cstdint>

namespace Common {

// May be called from any thread. The first call of the process sets the source up; a missing or
// refusing system generator is never reported, the process-wide fallback takes over. On Windows
// the set-up runs inside an impersonation scope, whose error is the only one that can escape
// (the next call then tries the set-up again).
void FillRandom(unsigned char* buffer, std::uint32_t length);

// Releases the system generator that the set-up acquired; the next FillRandom sets up anew. For
// the library's unload only: no FillRandom may run at the same time.
void ReleaseRandomSource() noexcept;

}  // namespace Common
