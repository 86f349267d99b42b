#include "core/random.h"

#include <cstdlib>

#include "core/once_flag.h"
#include "core/random_source.h"

namespace Common {

namespace RandomSource {
void FillFromCRandom(unsigned char* buffer, std::uint32_t length) {
  for (std::uint32_t i = 0; i < length; ++i) {
    buffer[i] = static_cast<unsigned char>(std::rand() & 0xFF);
  }
}
}  // namespace RandomSource

namespace {
// The set-up decides the source until the library is unloaded: a process without a system
// generator never retries, and after it the source's state is only read.
OnceFlag setUp;
}  // namespace

void FillRandom(unsigned char* buffer, std::uint32_t length) {
  setUp.Run(RandomSource::SetUp);
  if (RandomSource::FillFromSystem(buffer, length)) return;
  RandomSource::FillFromCRandom(buffer, length);
}

void ReleaseRandomSource() noexcept {
  if (!setUp.Reset()) return;
  RandomSource::TearDown();
}

}  // namespace Common
