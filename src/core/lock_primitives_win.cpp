// Windows: yielding and a kernel auto-reset event.

#include "core/lock_primitives.h"

#include "core/scoped_handle_win.h"
#include "core/win32_win.h"

namespace Common::LockPrimitives {
namespace {
[[noreturn]] void FailFast() {
  // No exception, no clean-up: the lock state cannot be trusted any more.
  RaiseFailFastException(nullptr, nullptr, 0);
  TerminateProcess(GetCurrentProcess(), 0xC0000409);
  for (;;) {
  }
}
}  // namespace

void YieldTimeSlice() { Sleep(0); }
void SpinPause() { YieldProcessor(); }

void* CreateAutoResetEvent() noexcept {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!event) FailFast();
  return event;
}
void WaitForEvent(void* event) noexcept {
  if (WaitForSingleObject(event, INFINITE) != WAIT_OBJECT_0) FailFast();
}
void SignalEvent(void* event) noexcept {
  if (!SetEvent(event)) FailFast();
}
// The event lives in the lock's slot, exchanged without a lock, where no owner object can hold
// it; it is closed the way its owner would close it.
void CloseEvent(void* event) { Windows::KernelObjectTraits::Close(event); }

}  // namespace Common::LockPrimitives
