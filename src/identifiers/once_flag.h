#pragma once
// A once-flag whose set-up may raise: a raise leaves the flag unset, so a later call runs the
// set-up again. std::call_once cannot be used for such a set-up with mingw-w64's winpthreads:
// there the call after a raise never returns.

#include <atomic>
#include <mutex>

#include "core/non_copyable.h"

namespace Common {

class OnceFlag : private NonCopyable {
 public:
  OnceFlag() = default;

  // Runs `setUp` unless a call has already completed it; concurrent callers wait for the one
  // that runs it. After the first completed run, a call is one acquire load.
  template <typename Function>
  void Run(Function&& setUp) {
    if (done_.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> guard(mutex_);
    if (done_.load(std::memory_order_relaxed)) return;
    setUp();
    done_.store(true, std::memory_order_release);
  }

  // Makes the next Run run the set-up again; true when a set-up had completed. Not safe against
  // a concurrent Run.
  bool Reset() noexcept { return done_.exchange(false, std::memory_order_acq_rel); }

 private:
  std::atomic<bool> done_{false};
  std::mutex mutex_;
};

}  // namespace Common
