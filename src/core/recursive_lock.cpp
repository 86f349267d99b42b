#include "core/recursive_lock.h"

#include <cstdint>

#include "core/lock_primitives.h"
#include "core/spin_clock.h"

namespace Common {
namespace {
namespace op = LockPrimitives;

// Marks `event_` while its owner closes or replaces it; others yield until it is gone.
void* const kClosingMark = reinterpret_cast<void*>(~std::uintptr_t{0});

// A contender spins before it joins the count of waiters: once counted, it can only be let in
// by a hand-over through the event, which costs a system call on each side (under Wine a server
// round trip of tens of microseconds each) while nobody holds the lock, and while one waiter is
// counted every release is such a hand-over. The bounds are in time, so that they hold on every
// processor whatever its pause instruction costs:
// - the spin lasts at most kSpinBudgetMicroseconds;
// - once the owner has not changed for kOwnerStallMicroseconds, the spinner stops pausing and
//   yields its time slice between looks: the owner may be off its core, waiting for this one.
//   Yielding, not waiting for the event, since an owner that takes the lock again and again
//   looks the same, and a waiter would turn that run into one hand-over per release;
// - the spinner waits for the event once it was itself off its core for kPreemptedMicroseconds
//   between two looks: there are more threads than free cores, and spinning only takes turns
//   from the owner.
// Between pauses the looks at `count_` thin out exponentially up to kMaxMicrosecondsBetweenLooks,
// so that the spinners leave the cache line to the owner. Chosen with lock_bench, trace_bench
// and eight threads tracing on two cores.
constexpr std::uint32_t kSpinBudgetMicroseconds = 1000;
constexpr std::uint32_t kOwnerStallMicroseconds = 20;
constexpr std::uint32_t kPreemptedMicroseconds = 50;
constexpr std::uint32_t kMaxMicrosecondsBetweenLooks = 1;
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
  using SpinClock::Ticks;
  const Ticks budget = SpinClock::TicksIn(kSpinBudgetMicroseconds);
  const Ticks ownerStall = SpinClock::TicksIn(kOwnerStallMicroseconds);
  const Ticks preempted = SpinClock::TicksIn(kPreemptedMicroseconds);
  const Ticks maxGap = SpinClock::TicksIn(kMaxMicrosecondsBetweenLooks);
  const Ticks start = SpinClock::Now();
  Ticks lastLook = start;
  Ticks ownerSince = start;
  std::uint32_t seenOwner = op::LoadOwner(owner_);
  for (int pauses = 1;;) {
    const bool stalled = lastLook - ownerSince > ownerStall;
    if (stalled)
      op::YieldTimeSlice();
    else
      for (int i = 0; i < pauses; ++i) op::SpinPause();
    if (TakeIfFree(count_)) return true;
    const Ticks now = SpinClock::Now();
    const std::uint32_t currentOwner = op::LoadOwner(owner_);
    if (currentOwner != seenOwner) {
      seenOwner = currentOwner;
      ownerSince = now;
    }
    if (now - start > budget || now - lastLook > preempted) return false;
    if (!stalled && now - lastLook < maxGap) pauses *= 2;
    lastLook = now;
  }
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
