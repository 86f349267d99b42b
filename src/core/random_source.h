#pragma once
// The operating-system side of FillRandom, one implementation per platform, and the C-library
// fallback shared by both.

#include <cstdint>

namespace Common::RandomSource {

// Runs once per process, before any of the functions below: acquires the system generator if
// it can, and seeds the C library's generator with the time.
void SetUp();

// Gives back what SetUp acquired. Runs when the library is unloaded, never at process exit.
void TearDown() noexcept;

// Asks the system generator for `length` bytes. False when there is no system generator or it
// refused; the buffer's contents are then unspecified.
bool FillFromSystem(unsigned char* buffer, std::uint32_t length);

// The low 8 bits of one rand() per byte, first to last.
void FillFromCRandom(unsigned char* buffer, std::uint32_t length);

}  // namespace Common::RandomSource
