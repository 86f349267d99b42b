#include "core/recursive_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "support/contention_rounds.h"

// A lock in static storage may be taken by a dynamic initialiser that runs before its own
// definition is reached; a constructor that did any work at run time would wipe that Lock.
namespace RecursiveLockEarlyUse {
struct Seen {
  std::int32_t count;
  std::int32_t recursion;
  std::uint32_t owner;
};
extern Common::RecursiveLock lock;
const bool lockedBeforeDefinition = [] {
  lock.Lock();
  return true;
}();
Common::RecursiveLock lock;
const Seen afterDefinition = [] {
  const Seen seen{lock.Count(), lock.Recursion(), lock.Owner()};
  if (seen.count == 1) lock.Unlock();
  return seen;
}();
}  // namespace RecursiveLockEarlyUse

namespace {

using Common::RecursiveLock;
using Common::ScopedLock;

// Waits until `lock` has `count` lock calls outstanding and a contender has fetched the event it
// is about to wait for.
void WaitForWaiter(const RecursiveLock& lock, std::int32_t count) {
  while (lock.Count() < count || !lock.HasEvent()) std::this_thread::yield();
}

// Every lock ends disposed, as the product's locks do at unload; with nobody waiting, that must
// give its event back.
class RecursiveLockTest : public testing::Test {
 protected:
  void TearDown() override {
    lock.Dispose();
    EXPECT_FALSE(lock.HasEvent());
    EXPECT_EQ(lock.Count(), 0);
    EXPECT_EQ(lock.Owner(), 0u);
  }

  RecursiveLock lock;
};

TEST(RecursiveLock, StaticInstanceStartsAllZero) {
  static RecursiveLock lock;  // constant-initialised: no dynamic initialiser runs
  EXPECT_EQ(lock.Count(), 0);
  EXPECT_EQ(lock.Recursion(), 0);
  EXPECT_EQ(lock.Owner(), 0u);
  EXPECT_FALSE(lock.HasEvent());
  EXPECT_FALSE(lock.IsDisposed());
}

// No destructor runs at unload either: late users still find a working lock.
static_assert(std::is_trivially_destructible_v<RecursiveLock>);

TEST(RecursiveLock, StaticInstanceWorksBeforeItsInitialiserRuns) {
  namespace early = RecursiveLockEarlyUse;
  ASSERT_TRUE(early::lockedBeforeDefinition);
  EXPECT_EQ(early::afterDefinition.count, 1) << "initialising the lock undid the Lock made before";
  EXPECT_EQ(early::afterDefinition.recursion, 1);
  EXPECT_EQ(early::lock.Count(), 0);
  EXPECT_EQ(early::lock.Owner(), 0u);
  EXPECT_FALSE(early::lock.HasEvent());
  // Static initialisation ran on this thread, so the early owner was this thread.
  early::lock.Lock();
  EXPECT_EQ(early::lock.Owner(), early::afterDefinition.owner);
  early::lock.Unlock();
}

TEST_F(RecursiveLockTest, RecursionThreeDeepLeavesLockFree) {
  for (int depth = 1; depth <= 3; ++depth) {
    lock.Lock();
    EXPECT_EQ(lock.Count(), depth);
    EXPECT_EQ(lock.Recursion(), depth);
    EXPECT_NE(lock.Owner(), 0u);
  }
  for (int depth = 3; depth >= 1; --depth) lock.Unlock();
  EXPECT_EQ(lock.Count(), 0);
  EXPECT_EQ(lock.Recursion(), 0);
  EXPECT_EQ(lock.Owner(), 0u);
  EXPECT_FALSE(lock.HasEvent()) << "an uncontended lock never needs an event";
}

TEST_F(RecursiveLockTest, SecondThreadOwnsOnlyAfterLastUnlock) {
  std::atomic<bool> acquired{false};
  std::promise<std::int32_t> recursionSeenByWaiter;
  std::future<std::int32_t> handOver = recursionSeenByWaiter.get_future();

  lock.Lock();
  lock.Lock();
  const std::uint32_t self = lock.Owner();
  EXPECT_FALSE(lock.HasEvent());
  std::thread contender([&] {
    lock.Lock();
    acquired = true;
    recursionSeenByWaiter.set_value(lock.Recursion());
    lock.Unlock();
  });
  WaitForWaiter(lock, 3);  // first contention creates the event

  lock.Unlock();
  // Not a matter of the contender's speed: with one level still held the lock is this thread's,
  // at depth 1, and the contender is counted in, waiting, whenever it runs.
  EXPECT_EQ(lock.Owner(), self) << "one level is still held";
  EXPECT_EQ(lock.Recursion(), 1);
  EXPECT_EQ(lock.Count(), 2);
  EXPECT_FALSE(acquired);
  lock.Unlock();
  // The last Unlock hands the lock over; the time limit turns a lost wake-up into a failure.
  ASSERT_EQ(handOver.wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << "the contender never got the lock";
  contender.join();

  EXPECT_EQ(handOver.get(), 1);
  EXPECT_EQ(lock.Count(), 0);
  EXPECT_EQ(lock.Owner(), 0u);
  EXPECT_TRUE(lock.HasEvent()) << "the event stays for the life of a lock not disposed";
  lock.Dispose();
  EXPECT_FALSE(lock.HasEvent());
}

TEST_F(RecursiveLockTest, DisposedLockDropsEventWhenNobodyWaits) {
  // Create the event by contending once.
  lock.Lock();
  std::thread contender([&] {
    lock.Lock();
    lock.Unlock();
  });
  WaitForWaiter(lock, 2);
  lock.Unlock();
  contender.join();
  ASSERT_TRUE(lock.HasEvent());

  lock.Dispose();
  EXPECT_TRUE(lock.IsDisposed());
  EXPECT_FALSE(lock.HasEvent());

  lock.Lock();
  lock.Unlock();
  EXPECT_FALSE(lock.HasEvent()) << "an uncontended pair after Dispose leaves no event";
  EXPECT_EQ(lock.Count(), 0);
}

TEST_F(RecursiveLockTest, DisposedLockStillExcludes) {
  lock.Dispose();
  int shared = 0;
  std::atomic<bool> inside{false};
  std::atomic<int> overlaps{0};
  auto worker = [&] {
    for (int i = 0; i < 2000; ++i) {
      ScopedLock hold(&lock);
      if (inside.exchange(true)) ++overlaps;
      ++shared;
      inside = false;
    }
  };
  std::thread a(worker), b(worker), c(worker);
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(shared, 6000);
  EXPECT_FALSE(lock.HasEvent()) << "the last uncontended acquisition gives the event back";
}

TEST_F(RecursiveLockTest, DisposeWithWaiterKeepsEventAndWakesIt) {
  std::atomic<bool> acquired{false};
  lock.Lock();
  std::thread waiter([&] {
    lock.Lock();
    acquired = true;
    lock.Unlock();
  });
  WaitForWaiter(lock, 2);
  lock.Dispose();  // re-enters: the lock is held by this thread
  EXPECT_TRUE(lock.IsDisposed());
  EXPECT_TRUE(lock.HasEvent()) << "a waiter still needs the event";
  EXPECT_FALSE(acquired);
  lock.Unlock();
  waiter.join();
  EXPECT_TRUE(acquired);
  EXPECT_FALSE(lock.HasEvent()) << "the waiter, finding nobody behind it, closed the event";
}

TEST_F(RecursiveLockTest, ScopedLockReleasesOnExceptionAndIgnoresNull) {
  try {
    ScopedLock hold(&lock);
    EXPECT_EQ(lock.Count(), 1);
    throw 42;
  } catch (int) {
  }
  EXPECT_EQ(lock.Count(), 0);
  EXPECT_EQ(lock.Owner(), 0u);
  ScopedLock none(nullptr);  // must neither crash nor touch any lock
}

// Contenders either take a free lock while spinning or, once they have waited too long, are
// counted and handed the lock by an Unlock. Each row is one load pattern, named after how long
// the holds last; in every row each acquisition must find itself sole owner at depth 1, as a
// hand-over that a spinner slipped into would not. The rows whose holds outlast the spin must
// also have made a waiter take the event.
struct HoldPattern {
  const char* name;
  int iterations;
  int longHoldEvery;  // every n-th hold outlasts the spin; 0: none does
  bool waitingExpected;
};
void PrintTo(const HoldPattern& pattern, std::ostream* out) { *out << pattern.name; }

class RecursiveLockContentionTest : public testing::TestWithParam<HoldPattern> {
 protected:
  void TearDown() override { lock.Dispose(); }
  RecursiveLock lock;
};

TEST_P(RecursiveLockContentionTest, EveryAcquisitionOwnsAloneAtDepthOne) {
  const HoldPattern& pattern = GetParam();
  constexpr int kThreads = 4;
  long counter = 0;  // not atomic: only the lock protects it
  std::atomic<bool> inside{false};
  std::atomic<int> overlaps{0};
  std::atomic<int> wrongOwnerOrDepth{0};
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      lock.Lock();
      const std::uint32_t self = lock.Owner();
      lock.Unlock();
      ++started;
      while (started.load() < kThreads) std::this_thread::yield();
      for (int i = 1; i <= pattern.iterations; ++i) {
        lock.Lock();
        if (inside.exchange(true)) ++overlaps;
        if (lock.Owner() != self || lock.Recursion() != 1) ++wrongOwnerOrDepth;
        lock.Lock();
        if (lock.Owner() != self || lock.Recursion() != 2) ++wrongOwnerOrDepth;
        ++counter;
        lock.Unlock();
        if (pattern.longHoldEvery && i % pattern.longHoldEvery == 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        inside = false;
        lock.Unlock();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(wrongOwnerOrDepth.load(), 0);
  EXPECT_EQ(counter, long{kThreads} * pattern.iterations);
  EXPECT_EQ(lock.Count(), 0);
  EXPECT_EQ(lock.Owner(), 0u);
  if (pattern.waitingExpected) {
    EXPECT_TRUE(lock.HasEvent()) << "nobody outlasted the spin";
  }
}

INSTANTIATE_TEST_SUITE_P(
    HoldPatterns, RecursiveLockContentionTest,
    testing::Values(HoldPattern{"BriefHoldsOnly", 20000, 0, false},
                    HoldPattern{"EveryHoldOutlastsTheSpin", 10, 1, true},
                    HoldPattern{"BriefHoldsAndEvery200thOutlastsTheSpin", 4000, 200, true}),
    [](const testing::TestParamInfo<HoldPattern>& info) { return std::string(info.param.name); });

TEST_F(RecursiveLockTest, StressCountsUnderContention) {
  long counter = 0;  // deliberately not atomic: the lock alone must protect it
  constexpr int kThreads = 8;
  // Enough rounds that a broken exclusion loses increments; each thread makes at least the
  // first 1000, where it sleeps holding the lock, so that the others wait for the event.
  const TestSupport::ContentionRounds rounds(1000, 4000, std::chrono::seconds(3));
  std::atomic<int> started{0};
  std::vector<std::uint32_t> made(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // All threads start together, so that even on two cores they really contend.
      ++started;
      while (started.load() < kThreads) std::this_thread::yield();
      std::uint32_t i = 0;
      for (; rounds.Continue(i); ++i) {
        lock.Lock();
        if (i % 7 == 0) {
          lock.Lock();  // recursive re-entry under contention
          ++counter;
          lock.Unlock();
        } else {
          ++counter;
        }
        // Giving the processor away while holding the lock makes the others wait for it; now and
        // then for longer than they spin, so that some are counted and handed the lock.
        if (i % 64 == 0) std::this_thread::yield();
        if (i % 1000 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        lock.Unlock();
      }
      made[t] = i;
    });
  }
  for (auto& t : threads) t.join();
  long all = 0;
  for (const std::uint32_t count : made) all += count;
  EXPECT_EQ(counter, all);
  EXPECT_EQ(lock.Count(), 0);
  EXPECT_EQ(lock.Owner(), 0u);
  EXPECT_TRUE(lock.HasEvent()) << "no thread ever waited for the event";
  lock.Dispose();  // gives the event back
  EXPECT_FALSE(lock.HasEvent());
}

}  // namespace
