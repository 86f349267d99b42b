#include "core/recursive_lock.h"

#include <cstdint>

#include "core/lock_primitives.h"

namespace Common {
namespace {
namespace op = LockPrimitives;

// Marks `event` while its owner closes or replaces it; others yield until it is gone.
void* const kClosingMark = reinterpret_cast<void*>(~std::uintptr_t{0});

// A contender spins before it joins the count of waiters: once counted, it can only be let in
// by a hand-over through the event, which costs a system call on each side (under Wine a server
// round trip of tens of microseconds each) while nobody holds the lock. The bound is in pause
// instructions (~40 ns each here), about 0.6 ms, and the looks at `count` thin out exponentially
// so that the spinners leave the cache line to the owner. Both were chosen with lock_bench and
// trace_bench: shorter budgets or denser looks let the hand-over convoy return at 4 and 8 threads.
constexpr int kSpinPauses = 16000;
constexpr int kMaxPausesBetweenLooks = 512;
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

namespace {
// Takes the lock only while it is free: the swap of `count` from 0 to 1 is the increment that
// would have found it free, so Unlock's accounting of waiters never misses anybody. The plain
// look first keeps a contender from taking the cache line away from the owner.
bool TakeIfFree(LockDetail::Int32& count) {
  return op::PeekCount(count) == 0 && op::CompareExchangeCount(count, 1, 0) == 0;
}
}  // namespace

bool RecursiveLock::TakeWhileSpinning() {
  int pauses = 1;
  for (int spent = 0; spent < kSpinPauses; spent += pauses) {
    for (int i = 0; i < pauses; ++i) op::SpinPause();
    if (TakeIfFree(count)) return true;
    if (pauses < kMaxPausesBetweenLooks) pauses *= 2;
  }
  return false;
}

void RecursiveLock::Lock() {
  const std::uint32_t self = op::CurrentThreadId();
  if (op::LoadOwner(owner) == self) {  // re-entry: never spin against oneself
    op::Increment(count);
    ++recursion;
  } else if (TakeIfFree(count)) {
    recursion = 1;
    op::ExchangeOwner(owner, self);
  } else {
    LockAgainstOwner(self);
  }
  if (disposed) ReleaseEventIfUnused();
}

// Out of line, so that the uncontended Lock needs no registers saved and makes no call.
void RecursiveLock::LockAgainstOwner(std::uint32_t self) {
  if (!TakeWhileSpinning() && op::Increment(count) != 1) op::WaitForEvent(AcquireEvent());
  recursion = 1;
  op::ExchangeOwner(owner, self);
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
