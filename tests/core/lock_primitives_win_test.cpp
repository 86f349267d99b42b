// Windows: the lock's Windows side: a kernel auto-reset event, the system's thread identifiers, and
// the end of the process when the system refuses a wait or a set, since going on could let a second
// thread become owner.

#include "core/lock_primitives.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/recursive_lock.h"
#include "core/win32_win.h"

namespace {

namespace op = Common::LockPrimitives;

bool FailedFast(int exitCode) { return exitCode != 0; }

TEST(LockPrimitivesDeathTest, RefusedWaitEndsTheProcess) {
  EXPECT_EXIT(op::WaitForEvent(nullptr), FailedFast, "");
}

TEST(LockPrimitivesDeathTest, RefusedSetEndsTheProcess) {
  EXPECT_EXIT(op::SignalEvent(nullptr), FailedFast, "");
}

TEST(LockPrimitives, EventIsAutoResetAndStartsUnsignalled) {
  void* event = op::CreateAutoResetEvent();
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  op::SignalEvent(event);
  op::WaitForEvent(event);  // passes at once
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "reset itself";
  op::CloseEvent(event);
}

TEST(LockPrimitives, OwnerIsTheSystemThreadIdentifier) {
  Common::RecursiveLock lock;
  const auto lockAndCheck = [&] {
    lock.Lock();
    EXPECT_EQ(lock.Owner(), GetCurrentThreadId());
    lock.Unlock();
  };
  lockAndCheck();
  std::thread(lockAndCheck).join();
  lock.Dispose();
}

}  // namespace
