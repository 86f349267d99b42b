// Windows: Interlocked operations and a kernel auto-reset event.

#include "core/lock_primitives.h"

#include "core/scoped_handle.h"
#include "core/win32.h"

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

std::int32_t Increment(LockDetail::Int32& value) { return InterlockedIncrement(&value); }
std::int32_t Decrement(LockDetail::Int32& value) { return InterlockedDecrement(&value); }
std::int32_t LoadCount(const LockDetail::Int32& value) {
  return InterlockedCompareExchange(const_cast<LockDetail::Int32*>(&value), 0, 0);
}
std::int32_t CompareExchangeCount(LockDetail::Int32& value, std::int32_t replacement,
                                  std::int32_t expected) {
  return InterlockedCompareExchange(&value, replacement, expected);
}
std::int32_t PeekCount(const LockDetail::Int32& value) { return value; }  // aligned: one read

std::uint32_t ExchangeOwner(LockDetail::ThreadId& value, std::uint32_t replacement) {
  return static_cast<std::uint32_t>(InterlockedExchange(&value, static_cast<LONG>(replacement)));
}
std::uint32_t LoadOwner(const LockDetail::ThreadId& value) {
  return static_cast<std::uint32_t>(value);
}

void* ExchangeEvent(LockDetail::Handle& value, void* replacement) {
  return InterlockedExchangePointer(const_cast<void**>(&value), replacement);
}
void* CompareExchangeEvent(LockDetail::Handle& value, void* replacement, void* expected) {
  return InterlockedCompareExchangePointer(const_cast<void**>(&value), replacement, expected);
}

std::uint32_t CurrentThreadId() { return GetCurrentThreadId(); }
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
