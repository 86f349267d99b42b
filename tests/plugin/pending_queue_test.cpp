/*
 * Tests the pending queue's growth, storage reuse and behaviour when a copy throws, using an
 * element type that counts its live instances. The count and the failure countdown are static, so
 * the fixture resets them before each test and afterwards expects no instance left.
 */
#include "plugin/pending_queue.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

// Counts live instances and can be told to fail the n-th copy, as a copy that runs out of
// memory would.
struct Tracked {
  static int live;
  static int copiesUntilFailure;  // negative: never fail

  explicit Tracked(int v) : value(v), text(std::to_string(v)) { ++live; }
  // A declared copy constructor suppresses the implicit move, so temporaries are copied too. The
  // throw comes before the increment because no destructor runs for a failed copy. With a
  // countdown of 2, two copies succeed and the third throws; it then stays at 0, failing later
  // copies as well.
  Tracked(const Tracked& other) : value(other.value), text(other.text) {
    if (copiesUntilFailure == 0) throw std::bad_alloc();
    if (copiesUntilFailure > 0) --copiesUntilFailure;
    ++live;
  }
  Tracked& operator=(const Tracked&) = delete;
  ~Tracked() { --live; }

  int value;
  std::string text;
};
int Tracked::live = 0;
int Tracked::copiesUntilFailure = -1;

class PendingQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tracked::live = 0;
    Tracked::copiesUntilFailure = -1;
  }
  void TearDown() override {
    // The test body's queues are gone by now, so their destructors are covered too.
    EXPECT_EQ(Tracked::live, 0) << "every element destroyed exactly once";
  }

  static std::vector<int> Values(const Plugin::PendingQueue<Tracked>& queue) {
    std::vector<int> values;
    for (std::size_t i = 0; i < queue.size(); ++i) {
      values.push_back(queue[i].value);
      EXPECT_EQ(queue[i].text, std::to_string(queue[i].value));
    }
    return values;
  }
};

TEST_F(PendingQueueTest, GrowsByOneAndAHalf) {
  Plugin::PendingQueue<Tracked> queue;
  EXPECT_EQ(queue.capacity(), 0u);
  std::vector<std::size_t> capacities;
  for (int i = 0; i < 30; ++i) {
    queue.Append(Tracked(i));
    if (capacities.empty() || capacities.back() != queue.capacity())
      capacities.push_back(queue.capacity());
  }
  // Each step adds half, rounded down: 9 gives 13, 28 gives 42. For 0 and 1 that half is 0, so
  // they grow by one.
  EXPECT_EQ(capacities, (std::vector<std::size_t>{1, 2, 3, 4, 6, 9, 13, 19, 28, 42}));
  std::vector<int> expected;
  for (int i = 0; i < 30; ++i) expected.push_back(i);
  EXPECT_EQ(Values(queue), expected);
}

TEST_F(PendingQueueTest, ClearKeepsTheStorage) {
  Plugin::PendingQueue<Tracked> queue;
  for (int i = 0; i < 5; ++i) queue.Append(Tracked(i));
  const Tracked* storage = &queue[0];
  queue.Clear();
  EXPECT_TRUE(queue.empty());
  // The fifth append grew the storage from 4 to 6.
  EXPECT_EQ(queue.capacity(), 6u);
  EXPECT_EQ(Tracked::live, 0);
  queue.Append(Tracked(7));
  EXPECT_EQ(&queue[0], storage);
  EXPECT_EQ(Values(queue), (std::vector<int>{7}));
  queue.Release();
  EXPECT_EQ(queue.capacity(), 0u);
}

// A failure at any copy, in place or during growth, leaves exactly the elements held before.
TEST_F(PendingQueueTest, FailedAppendKeepsTheQueue) {
  for (int held : {0, 1, 2, 3, 4, 5}) {
    // Growth copies the held elements and the new one, so copies 0 to held can fail.
    for (int failAt = 0; failAt <= held; ++failAt) {
      SCOPED_TRACE("held " + std::to_string(held) + ", failing copy " + std::to_string(failAt));
      Plugin::PendingQueue<Tracked> queue;
      for (int i = 0; i < held; ++i) queue.Append(Tracked(i));
      const std::vector<int> before = Values(queue);
      const std::size_t capacity = queue.capacity();
      const int liveBefore = Tracked::live;

      Tracked extra(100);
      Tracked::copiesUntilFailure = failAt;
      // Only held 5 leaves room, with capacity 6; 0 to 4 are exactly full.
      const bool grows = queue.size() == queue.capacity();
      if (grows || failAt == 0) {
        EXPECT_THROW(queue.Append(extra), std::bad_alloc);
        EXPECT_EQ(Values(queue), before);
        EXPECT_EQ(queue.capacity(), capacity);
        // The one more is extra, made after liveBefore was read.
        EXPECT_EQ(Tracked::live, liveBefore + 1);
      } else {
        queue.Append(extra);  // room left: only one copy is made
        EXPECT_EQ(queue.size(), before.size() + 1);
      }
      // Disarmed here, or the appends that fill the next queue would throw.
      Tracked::copiesUntilFailure = -1;
    }
  }
}

}  // namespace
