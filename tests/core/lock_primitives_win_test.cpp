// The Windows event operations end the process when the system refuses them: a waiter that went
// on without its wait, or an owner whose wake-up was lost, would break the lock's exclusion.

#include "core/lock_primitives.h"

#include <gtest/gtest.h>

#include "core/win32.h"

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

}  // namespace
