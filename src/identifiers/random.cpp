#include "identifiers/random.h"

#include <atomic>

#include "identifiers/once_flag.h"
#include "identifiers/random_source.h"

namespace Common {

namespace RandomSource {
namespace {
// splitmix64: the state advances by a fixed odd step, so it repeats only after 2^64 steps, and
// each state is scrambled into an output that a bijection keeps as distinct as the states.
constexpr std::uint64_t kStep = 0x9E3779B97F4A7C15ull;

std::uint64_t Mix(std::uint64_t state) {
  state = (state ^ (state >> 30)) * 0xBF58476D1CE4E5B9ull;
  state = (state ^ (state >> 27)) * 0x94D049BB133111EBull;
  return state ^ (state >> 31);
}

// One state for the whole process: a fill claims its steps with a single atomic addition, so
// concurrent fills get disjoint parts of the sequence.
std::atomic<std::uint64_t> fallbackState{0};
}  // namespace

void SeedFallback(std::uint64_t time, std::uint64_t processId, std::uint64_t counter) {
  fallbackState.store(Mix(Mix(Mix(time) ^ processId) ^ counter), std::memory_order_relaxed);
}

void FillFromFallback(unsigned char* buffer, std::uint32_t length) {
  std::uint64_t state = fallbackState.fetch_add(kStep * length, std::memory_order_relaxed);
  for (std::uint32_t i = 0; i < length; ++i) {
    state += kStep;
    buffer[i] = static_cast<unsigned char>(Mix(state) & 0xFF);
  }
}
}  // namespace RandomSource

namespace {
// The set-up decides the source until the library is unloaded: a process without a system
// generator never retries, and after it the system generator's state is only read.
OnceFlag setUp;
}  // namespace

void FillRandom(unsigned char* buffer, std::uint32_t length) {
  setUp.Run(RandomSource::SetUp);
  if (RandomSource::FillFromSystem(buffer, length)) return;
  RandomSource::FillFromFallback(buffer, length);
}

void ReleaseRandomSource() noexcept {
  if (!setUp.Reset()) return;
  RandomSource::TearDown();
}

}  // namespace Common
