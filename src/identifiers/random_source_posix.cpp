// POSIX: the kernel's getrandom.

#include "identifiers/random_source.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <ctime>

namespace Common::RandomSource {
namespace {
bool systemAvailable = false;
}  // namespace

void SetUp() {
  // EAGAIN only says the pool is not initialised yet: the call itself exists.
  unsigned char probe;
  systemAvailable = getrandom(&probe, 1, GRND_NONBLOCK) == 1 || errno == EAGAIN;
  timespec counter{};
  clock_gettime(CLOCK_MONOTONIC, &counter);
  SeedFallback(static_cast<std::uint64_t>(std::time(nullptr)), static_cast<std::uint64_t>(getpid()),
               static_cast<std::uint64_t>(counter.tv_sec) * 1000000000u +
                   static_cast<std::uint64_t>(counter.tv_nsec));
}

void TearDown() noexcept { systemAvailable = false; }

bool FillFromSystem(unsigned char* buffer, std::uint32_t length) {
  if (!systemAvailable) return false;
  std::size_t filled = 0;
  while (filled < length) {
    ssize_t got = getrandom(buffer + filled, length - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace Common::RandomSource
