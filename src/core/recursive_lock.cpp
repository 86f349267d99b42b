#include "core/recursive_lock.h"

#include <cstdint>

#include "core/lock_primitives.h"

namespace Common {
namespace {
namespace op = LockPrimitives;

// Marks `event_` while its owner closes or replaces it; others yield until it is gone.
void* const kClosingMark = reinterpret_cast<void*>(~std::uintptr_t{0});

// A contender spins before it joins the count of waiters: once counted, it can only be let in
// by a hand-over through the event, which costs a system call on each side (under Wine a server
// round trip of tens of microseconds each) while nobody holds the lock. The bound is in pause
// instructions (~40 ns each here), about 0.6 ms, and the looks at `count_` thin out exponentially
// so that the spinners leave the cache line to the owner. Both were chosen with lock_bench and
// trace_bench: shorter budgets or denser looks let the hand-over convoy return at 4 and 8 threads.
constexpr int kSpinPauses = 16000;
constexpr int kMaxPausesBetweenLooks = 512;
}  // namespace

void* RecursiveLock::AcquireEvent() {
  void* current = op::CompareExchangeEvent(event_, nullptr, nullptr);
  for (;;) {
    if (current == kClosingMark) {
      op::YieldTimeSlice();
      current = op::CompareExchangeEvent(event_, nullptr, nullptr);
    } else if (current) {
      return current;
    } else {
      void* created = op::CreateAutoResetEvent();
      current = op::CompareExchangeEvent(event_, created, nullptr);
      if (!current) return created;
      op::CloseEvent(created);  // another thread installed one first
    }
  }
}

// Called by the owner of a disposed lock: the event goes away unless somebody waits or is about
// to wait for it (`count_` above the owner's own depth).
void RecursiveLock::ReleaseEventIfUnused() {
  void* old = op::ExchangeEvent(event_, kClosingMark);
  if (op::LoadCount(count_) > recursion_) {
    op::ExchangeEvent(event_, old);
    return;
  }
  op::ExchangeEvent(event_, nullptr);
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
    if (TakeIfFree(count_)) return true;
    if (pauses < kMaxPausesBetweenLooks) pauses *= 2;
  }
  return false;
}

void RecursiveLock::Lock() {
  const std::uint32_t self = op::CurrentThreadId();
  if (op::LoadOwner(owner_) == self) {  // re-entry: never spin against oneself
    op::Increment(count_);
    ++recursion_;
  } else if (TakeIfFree(count_)) {
    recursion_ = 1;
    op::ExchangeOwner(owner_, self);
  } else {
    LockAgainstOwner(self);
  }
  if (disposed_) ReleaseEventIfUnused();
}

// Out of line, so that the uncontended Lock needs no registers saved and makes no call.
void RecursiveLock::LockAgainstOwner(std::uint32_t self) {
  if (!TakeWhileSpinning() && op::Increment(count_) != 1) op::WaitForEvent(AcquireEvent());
  recursion_ = 1;
  op::ExchangeOwner(owner_, self);
}

void RecursiveLock::Unlock() {
  if (--recursion_ != 0) {
    op::Decrement(count_);
    return;
  }
  op::ExchangeOwner(owner_, 0);
  if (op::Decrement(count_) <= 0) return;
  // One waiter wakes; if it has not started waiting yet it finds the event set and passes.
  op::SignalEvent(AcquireEvent());
}

void RecursiveLock::Dispose() {
  Lock();
  disposed_ = true;
  ReleaseEventIfUnused();
  Unlock();
}

std::int32_t RecursiveLock::Count() const { return op::LoadCount(count_); }
std::uint32_t RecursiveLock::Owner() const { return op::LoadOwner(owner_); }
bool RecursiveLock::HasEvent() const {
  return op::CompareExchangeEvent(const_cast<LockDetail::Handle&>(event_), nullptr, nullptr) !=
         nullptr;
}

}  // namespace Common
