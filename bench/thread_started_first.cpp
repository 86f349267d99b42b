// Linked into every benchmark: one thread started and joined before main. glibc skips a mutex's
// atomic operations for as long as a process has never started a thread, and no host that
// traces runs in such a process, so without this a peer's first cases would measure a mutex
// with no atomics at all.

#include <thread>

namespace {
const bool threadStarted = [] {
  std::thread([] {}).join();
  return true;
}();
}  // namespace
