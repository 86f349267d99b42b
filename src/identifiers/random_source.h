#pragma once
// The operating-system side of FillRandom, one implementation per platform, and the fallback
// generator shared by both.

#include <cstdint>

namespace Common::RandomSource {

// Runs once per process, before any of the functions below: acquires the system generator if
// it can, and seeds the fallback with SeedFallback.
void SetUp();

// Gives back what SetUp acquired. Runs when the library is unloaded, never at process exit.
void TearDown() noexcept;

// Asks the system generator for `length` bytes. False when there is no system generator or it
// refused; the buffer's contents are then unspecified.
bool FillFromSystem(unsigned char* buffer, std::uint32_t length);

// Starts the fallback's sequence from the time, the process id and a high-resolution counter, so
// that two processes started in the same second still differ.
void SeedFallback(std::uint64_t time, std::uint64_t processId, std::uint64_t counter);

// The fallback: one sequence shared by every thread of the process, so no two threads ever
// draw the same bytes. Each call takes the next `length` steps of the sequence for itself and
// fills the buffer byte by byte, first to last, with the low 8 bits of each step.
void FillFromFallback(unsigned char* buffer, std::uint32_t length);

}  // namespace Common::RandomSource
