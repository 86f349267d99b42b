#pragma once
// What the recursive lock needs from the operating system: full-barrier atomics on its fields,
// the thread identifier and an automatically resetting event. One implementation per platform.
//
// The event operations never report failure: when an event cannot be created, waited for or set,
// continuing could let a second thread become owner, so they end the process at once (fail fast).
// They are noexcept for the same reason: an exception escaping them ends the process too.

#include "core/recursive_lock.h"

namespace Common::LockPrimitives {

std::int32_t Increment(LockDetail::Int32& value);  // returns the new value
std::int32_t Decrement(LockDetail::Int32& value);  // returns the new value
std::int32_t LoadCount(const LockDetail::Int32& value);
// Installs `replacement` when `value` holds `expected`; returns what `value` held before.
std::int32_t CompareExchangeCount(LockDetail::Int32& value, std::int32_t replacement,
                                  std::int32_t expected);
// A plain read for spinning: it may be stale and orders nothing, but it does not take the cache
// line away from the owner the way a locked operation would.
std::int32_t PeekCount(const LockDetail::Int32& value);
std::uint32_t ExchangeOwner(LockDetail::ThreadId& value, std::uint32_t replacement);
std::uint32_t LoadOwner(const LockDetail::ThreadId& value);
void* ExchangeEvent(LockDetail::Handle& value, void* replacement);
// Installs `replacement` when `value` holds `expected`; returns what `value` held before.
void* CompareExchangeEvent(LockDetail::Handle& value, void* replacement, void* expected);

std::uint32_t CurrentThreadId();
void YieldTimeSlice();
// Tells the processor that this is a spin-wait loop (x86 `pause`).
void SpinPause();

void* CreateAutoResetEvent() noexcept;
void WaitForEvent(void* event) noexcept;
void SignalEvent(void* event) noexcept;
void CloseEvent(void* event);

}  // namespace Common::LockPrimitives
