#pragma once
// The locks that RecursiveLock is measured against, behind one Lock/Unlock face.

#include <mutex>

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
