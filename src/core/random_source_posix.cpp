// POSIX: the kernel's getrandom.

#include "core/random_source.h"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <ctime>

namespace Common::RandomSource {
namespace {
// A plain bool is enough: FillRandom reads it only after OnceFlag::Run, whose acquire load makes
// SetUp's write visible.
bool systemAvailable = false;
}  // namespace

void SetUp() {
  // EAGAIN only says the pool is not initialised yet: the call itself exists.
  unsigned char probe;
  systemAvailable = getrandom(&probe, 1, GRND_NONBLOCK) == 1 || errno == EAGAIN;
  std::srand(static_cast<unsigned>(std::time(nullptr)));
}

void TearDown() noexcept { systemAvailable = false; }

bool FillFromSystem(unsigned char* buffer, std::uint32_t length) {
  if (!systemAvailable) return false;
  std::size_t filled = 0;
  // getrandom may deliver fewer bytes than asked, so each round continues behind those already
  // written. A zero length succeeds without a call.
  while (filled < length) {
    ssize_t got = getrandom(buffer + filled, length - filled, 0);
    if (got < 0) {
      // A signal interrupted the call before it wrote anything; the same range is asked for again.
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace Common::RandomSource
