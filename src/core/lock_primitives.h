#pragma once
// What the recursive lock needs from the operating system: full-barrier atomics on its fields,
// the thread identifier and an automatically resetting event. The atomics are inline below; the
// rest has one implementation per platform.
//
// The event operations never report failure: when an event cannot be created, waited for or set,
// continuing could let a second thread become owner, so they end the process at once (fail fast).
// They are noexcept for the same reason: an exception escaping them ends the process too.

#include "core/recursive_lock.h"

#if defined(_WIN32)
#include "core/win32_win.h"
#endif

namespace Common::LockPrimitives {

// The atomics are defined here, inline: an uncontended Lock and Unlock are four of them and
// little else, and a call around each would cost as much again.
#if defined(_WIN32)
inline std::int32_t Increment(LockDetail::Int32& value) { return InterlockedIncrement(&value); }
inline std::int32_t Decrement(LockDetail::Int32& value) { return InterlockedDecrement(&value); }
inline std::int32_t LoadCount(const LockDetail::Int32& value) {
  return InterlockedCompareExchange(const_cast<LockDetail::Int32*>(&value), 0, 0);
}
// Installs `replacement` when `value` holds `expected`; returns what `value` held before.
inline std::int32_t CompareExchangeCount(LockDetail::Int32& value, std::int32_t replacement,
                                         std::int32_t expected) {
  return InterlockedCompareExchange(&value, replacement, expected);
}
// A plain read for spinning: it may be stale and orders nothing, but it does not take the cache
// line away from the owner the way a locked operation would.
inline std::int32_t PeekCount(const LockDetail::Int32& value) { return value; }  // aligned: 1 read
inline std::uint32_t ExchangeOwner(LockDetail::ThreadId& value, std::uint32_t replacement) {
  return static_cast<std::uint32_t>(InterlockedExchange(&value, static_cast<LONG>(replacement)));
}
inline std::uint32_t LoadOwner(const LockDetail::ThreadId& value) {
  return static_cast<std::uint32_t>(value);
}
inline void* ExchangeEvent(LockDetail::Handle& value, void* replacement) {
  return InterlockedExchangePointer(const_cast<void**>(&value), replacement);
}
inline void* CompareExchangeEvent(LockDetail::Handle& value, void* replacement, void* expected) {
  return InterlockedCompareExchangePointer(const_cast<void**>(&value), replacement, expected);
}
#else
inline std::int32_t Increment(LockDetail::Int32& value) { return ++value; }
inline std::int32_t Decrement(LockDetail::Int32& value) { return --value; }
inline std::int32_t LoadCount(const LockDetail::Int32& value) { return value.load(); }
inline std::int32_t CompareExchangeCount(LockDetail::Int32& value, std::int32_t replacement,
                                         std::int32_t expected) {
  value.compare_exchange_strong(expected, replacement);
  return expected;
}
inline std::int32_t PeekCount(const LockDetail::Int32& value) {
  return value.load(std::memory_order_relaxed);
}
inline std::uint32_t ExchangeOwner(LockDetail::ThreadId& value, std::uint32_t replacement) {
  return value.exchange(replacement);
}
inline std::uint32_t LoadOwner(const LockDetail::ThreadId& value) {
  // Only the owner can ever see its own id here, so a stale value is harmless.
  return value.load(std::memory_order_relaxed);
}
inline void* ExchangeEvent(LockDetail::Handle& value, void* replacement) {
  return value.exchange(replacement);
}
inline void* CompareExchangeEvent(LockDetail::Handle& value, void* replacement, void* expected) {
  value.compare_exchange_strong(expected, replacement);
  return expected;
}
#endif

// The caller's thread identifier, read on every Lock: inline, and one or two loads, since an
// uncontended Lock and Unlock are otherwise only their four atomics.
#if defined(_WIN32)
// The identifier GetCurrentThreadId returns, read where it reads it: the thread's TEB, which gs
// addresses on x64 (ClientId.UniqueThread at 0x48). The call itself would be an import through
// kernel32 on every Lock; the Windows build has no thread_local to cache it in.
// (mingw's __readgsdword does the same, but through a memory operand that -Warray-bounds flags.)
inline std::uint32_t CurrentThreadId() {
  static_assert(sizeof(void*) == 8, "the TEB offset is the x64 one");
  std::uint32_t id;
  asm("movl %%gs:0x48, %0" : "=r"(id));
  return id;
}
#else
// The system's identifier (gettid), out of line; called once per thread.
std::uint32_t SystemThreadId();
// Kept per thread after the first call. Zero-initialised, so no guard is checked on each read,
// and initial-exec, so the read is at a fixed offset from the thread pointer rather than a call
// that looks the variable up (natively the library is only linked into executables).
inline std::uint32_t CurrentThreadId() {
  [[gnu::tls_model("initial-exec")]] static thread_local std::uint32_t id = 0;
  if (__builtin_expect(id == 0, 0)) id = SystemThreadId();
  return id;
}
#endif
void YieldTimeSlice();
// Tells the processor that this is a spin-wait loop (x86 `pause`).
void SpinPause();

void* CreateAutoResetEvent() noexcept;
void WaitForEvent(void* event) noexcept;
void SignalEvent(void* event) noexcept;
void CloseEvent(void* event);

}  // namespace Common::LockPrimitives
