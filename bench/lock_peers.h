#pragma once
// The locks that RecursiveLock is measured against, behind one Lock/Unlock face.

#include <mutex>

#include "core/lock_primitives.h"
#include "core/recursive_lock.h"

namespace peer {

class RecursiveLock {
 public:
  ~RecursiveLock() { lock_.Dispose(); }
  void Lock() { lock_.Lock(); }
  void Unlock() { lock_.Unlock(); }

 private:
  Common::RecursiveLock lock_;
};

// The floor under RecursiveLock's uncontended pair: the four locked operations of its contract
// (take `count` from 0 to 1, exchange `owner` in, exchange it out, decrement `count`) on fields of
// its own, and nothing else. No lock that keeps that contract can be faster.
class LockedOperationsAlone {
 public:
  void Lock() {
    Common::LockPrimitives::CompareExchangeCount(count_, 1, 0);
    Common::LockPrimitives::ExchangeOwner(owner_, kOwner);
  }
  void Unlock() {
    Common::LockPrimitives::ExchangeOwner(owner_, 0);
    Common::LockPrimitives::Decrement(count_);
  }

 private:
  static constexpr std::uint32_t kOwner = 1;
  alignas(16) Common::LockDetail::Int32 count_{0};
  Common::LockDetail::ThreadId owner_{0};
};

class StdMutex {
 public:
  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

class StdRecursiveMutex {
 public:
  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace peer

// The system's own locks join where there are any: Register(peer) for each.
#if defined(_WIN32)
#include "lock_peers_win.h"
#define FOR_EACH_SYSTEM_LOCK(Register) Register(peer::CriticalSection) Register(peer::SrwLock)
#define FOR_EACH_SYSTEM_RECURSIVE_LOCK(Register) Register(peer::CriticalSection)
#else
#define FOR_EACH_SYSTEM_LOCK(Register)
#define FOR_EACH_SYSTEM_RECURSIVE_LOCK(Register)
#endif
