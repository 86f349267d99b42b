#pragma once
// A recursive lock for static storage: one compare-and-swap and one exchange when uncontended, a
// bounded spin when another thread holds it, a kernel event only once a contender outlasts that.

#include <cstdint>

#if !defined(_WIN32)
#include <atomic>
#endif

namespace Common {

namespace LockDetail {
#if defined(_WIN32)
// Interlocked operations work on LONG (32-bit long on Windows) and on pointer-sized values.
using Int32 = long volatile;
using ThreadId = long volatile;
using Handle = void* volatile;
#else
using Int32 = std::atomic<std::int32_t>;
using ThreadId = std::atomic<std::uint32_t>;
using Handle = std::atomic<void*>;
#endif
}  // namespace LockDetail

// Aligned to 16 so that `count_`, `recursion_` and `owner_`, all that an uncontended Lock and
// Unlock touch, always share one cache line, wherever the lock is placed.
class alignas(16) RecursiveLock {
 public:
  // Does nothing beyond zeroing the fields, so a static instance is constant-initialised and
  // usable before any dynamic initialiser has run.
  constexpr RecursiveLock() = default;
  RecursiveLock(const RecursiveLock&) = delete;
  RecursiveLock& operator=(const RecursiveLock&) = delete;

  void Lock();
  void Unlock();
  // Marks the lock disposed and gives its event back if nobody waits; the lock keeps working.
  void Dispose();

  // Read-only views for diagnostics and tests.
  std::int32_t Count() const;
  std::int32_t Recursion() const { return recursion_; }
  std::uint32_t Owner() const;
  bool HasEvent() const;
  bool IsDisposed() const { return disposed_; }

 private:
  bool TakeWhileSpinning();
  [[gnu::noinline]] void LockAgainstOwner(std::uint32_t self);
  void* AcquireEvent();
  void ReleaseEventIfUnused();

  // Field order and widths are fixed.
  LockDetail::Int32 count_{0};         // lock calls not yet unlocked, over all threads
  std::int32_t recursion_{0};          // owner's depth; touched only by the owner
  LockDetail::ThreadId owner_{0};      // OS thread id of the owner, 0 when free
  LockDetail::Handle event_{nullptr};  // auto-reset event, null, or the closing mark
  bool disposed_{false};
};

// Holds a lock for a scope, also on the way out of an exception; a null lock does nothing.
class ScopedLock {
 public:
  explicit ScopedLock(RecursiveLock* lock) : lock_(lock) {
    if (lock_) lock_->Lock();
  }
  ~ScopedLock() {
    if (lock_) lock_->Unlock();
  }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  RecursiveLock* lock_;
};

}  // namespace Common
