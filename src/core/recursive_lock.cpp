#include "core/recursive_lock.h"

#include <cstdint>

#include "core/lock_primitives.h"

namespace Common {
namespace {
namespace op = LockPrimitives;

// Marks `event` while its owner closes or replaces it; others yield until it is gone.
void* const kClosingMark = reinterpret_cast<void*>(~std::uintptr_t{0});
}  // namespace

void* RecursiveLock::AcquireEvent() {
  void* current = op::CompareExchangeEvent(event, nullptr, nullptr);
  for (;;) {
    if (current == kClosingMark) {
      op::YieldTimeSlice();
      current = op::CompareExchangeEvent(event, nullptr, nullptr);
    } else if (current) {
      return current;
    } else {
      void* created = op::CreateAutoResetEvent();
      current = op::CompareExchangeEvent(event, created, nullptr);
      if (!current) return created;
      op::CloseEvent(created);  // another thread installed one first
    }
  }
}

// Called by the owner of a disposed lock: the event goes away unless somebody waits or is about
// to wait for it (count above the owner's own depth).
void RecursiveLock::ReleaseEventIfUnused() {
  void* old = op::ExchangeEvent(event, kClosingMark);
  if (op::LoadCount(count) > recursion) {
    op::ExchangeEvent(event, old);
    return;
  }
  op::ExchangeEvent(event, nullptr);
  if (old) op::CloseEvent(old);
}

void RecursiveLock::Lock() {
  const std::uint32_t self = op::CurrentThreadId();
  if (op::Increment(count) == 1) {
    recursion = 1;
    op::ExchangeOwner(owner, self);
  } else if (op::LoadOwner(owner) == self) {
    ++recursion;
  } else {
    op::WaitForEvent(AcquireEvent());
    recursion = 1;
    op::ExchangeOwner(owner, self);
  }
  if (disposed) ReleaseEventIfUnused();
}

void RecursiveLock::Unlock() {
  if (--recursion != 0) {
    op::Decrement(count);
    return;
  }
  op::ExchangeOwner(owner, 0);
  if (op::Decrement(count) <= 0) return;
  // One waiter wakes; if it has not started waiting yet it finds the event set and passes.
  op::SignalEvent(AcquireEvent());
}

void RecursiveLock::Dispose() {
  Lock();
  disposed = true;
  ReleaseEventIfUnused();
  Unlock();
}

std::int32_t RecursiveLock::Count() const { return op::LoadCount(count); }
std::uint32_t RecursiveLock::Owner() const { return op::LoadOwner(owner); }
bool RecursiveLock::HasEvent() const {
  return op::CompareExchangeEvent(const_cast<LockDetail::Handle&>(event), nullptr, nullptr) != nullptr;
}

}  // namespace Common
