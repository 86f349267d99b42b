// POSIX: the thread identifier, yielding and an auto-reset event made of a mutex and a condition
// variable, so that the lock's algorithm runs unchanged under ThreadSanitizer.

#include "core/lock_primitives.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

namespace Common::LockPrimitives {
namespace {

struct AutoResetEvent {
  std::mutex mutex;
  std::condition_variable signalled_cv;
  bool signalled = false;
};

}  // namespace

std::uint32_t SystemThreadId() { return static_cast<std::uint32_t>(syscall(SYS_gettid)); }
void YieldTimeSlice() { sched_yield(); }
void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

void* CreateAutoResetEvent() noexcept {
  auto* event = new (std::nothrow) AutoResetEvent;
  if (!event) {
    // Without an event a waiter cannot wait; going on could admit a second owner.
    std::fputs("RecursiveLock: cannot create an event\n", stderr);
    std::abort();
  }
  return event;
}
void WaitForEvent(void* event) noexcept {
  auto* e = static_cast<AutoResetEvent*>(event);
  std::unique_lock<std::mutex> hold(e->mutex);
  e->signalled_cv.wait(hold, [e] { return e->signalled; });
  e->signalled = false;
}
void SignalEvent(void* event) noexcept {
  auto* e = static_cast<AutoResetEvent*>(event);
  // Notified with the mutex held: the thread that passes may dispose of the lock and delete the
  // event at once, and it cannot get past the mutex before this call is done with the event.
  std::lock_guard<std::mutex> hold(e->mutex);
  e->signalled = true;
  e->signalled_cv.notify_one();
}
void CloseEvent(void* event) { delete static_cast<AutoResetEvent*>(event); }

}  // namespace Common::LockPrimitives
