// Handlers that throw on every n-th event, in direct deliveries, during flushes and inside
// nested traces: the exception reaches the host's call, the lock is free again, no event is lost
// from the queue, and the library goes on.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/text.h"
#include "plugin/process_delivery.h"
#include "plugin/trace_callbacks.h"

namespace {

using Codes = std::vector<std::uint32_t>;
constexpr std::uint32_t kNested = 1000;  // a handler call for code c < kNested traces c + kNested

struct HostFailure : std::runtime_error {
  HostFailure() : std::runtime_error("host handler failed") {}
};

// The handler's behaviour, set by each test.
int throwEvery = 0;  // every n-th handler call throws after recording; 0: none
bool nest = false;
int calls = 0;
Codes seen;

void Trace(std::uint32_t code) { Plugin::MessageTrace(3, 0, code, HOLLIN_WIDE("m")); }

void FailingHandler(EventManagement::Event* event) {
  const std::uint32_t code = static_cast<JobManagement::JobMessageEvent*>(event)->data.ErrorCode;
  seen.push_back(code);
  ++calls;
  if (nest && code < kNested) Trace(code + kNested);
  if (throwEvery && calls % throwEvery == 0) throw HostFailure();
}

// Another thread's trace reaches the handler only when the lock is free.
bool LockIsFree() {
  const std::size_t before = seen.size();
  const int saved = throwEvery;
  throwEvery = 0;
  std::thread([] { Trace(kNested - 1); }).join();
  throwEvery = saved;
  return seen.size() > before && seen[before] == kNested - 1;
}

class HostFaultTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    Plugin::StartProcessDelivery();
    throwEvery = 0;
    nest = false;
    calls = 0;
    seen.clear();
  }
  void TearDown() override { Plugin::StopProcessDelivery(); }

  // Traces `code`; true when the handler's exception came back.
  static bool Threw(std::uint32_t code) {
    try {
      Trace(code);
      return false;
    } catch (const HostFailure&) {
      return true;
    }
  }
};

TEST_P(HostFaultTest, DirectDeliveries) {
  Plugin::ProcessDelivery().SetEventHandler(&FailingHandler);
  throwEvery = GetParam();
  int thrown = 0;
  Codes expected;
  for (std::uint32_t code = 0; code < 24; ++code) {
    thrown += Threw(code);
    expected.push_back(code);
  }
  EXPECT_EQ(thrown, 24 / GetParam());
  EXPECT_EQ(seen, expected) << "each event reaches the handler once, throw or not";
  EXPECT_TRUE(LockIsFree());
}

// Every throw ends the flush and keeps the whole queue; once the handler stops throwing, one
// flush delivers all of it, each event once, and the queue is empty afterwards.
TEST_P(HostFaultTest, Flushes) {
  Codes pending;
  for (std::uint32_t code = 0; code < 10; ++code) {
    Trace(code);
    pending.push_back(code);
  }
  throwEvery = GetParam();
  for (int attempt = 0; attempt < 5; ++attempt) {
    SCOPED_TRACE(attempt);
    seen.clear();
    EXPECT_THROW(Plugin::ProcessDelivery().SetEventHandler(&FailingHandler), HostFailure);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::equal(seen.begin(), seen.end(), pending.begin())) << "the flush starts at the oldest";
    EXPECT_TRUE(LockIsFree());
    Plugin::ProcessDelivery().SetEventHandler(nullptr);
  }
  throwEvery = 0;
  seen.clear();
  Plugin::ProcessDelivery().SetEventHandler(&FailingHandler);
  EXPECT_EQ(seen, pending);
  seen.clear();
  Plugin::ProcessDelivery().SetEventHandler(&FailingHandler);
  EXPECT_TRUE(seen.empty()) << "the queue was emptied";
}

// A nested trace whose delivery throws: the exception leaves the nested trace, the outer
// handler and the outer trace alike; the recursive lock is taken and given back in step.
TEST_P(HostFaultTest, NestedTraces) {
  nest = true;
  for (std::uint32_t code = 0; code < 4; ++code) Trace(code);  // pending, flushed with nesting
  throwEvery = GetParam();
  try {
    Plugin::ProcessDelivery().SetEventHandler(&FailingHandler);
  } catch (const HostFailure&) {
  }
  EXPECT_TRUE(LockIsFree());
  int thrown = 0;
  for (std::uint32_t code = 10; code < 22; ++code) thrown += Threw(code);
  EXPECT_GT(thrown, 0);
  EXPECT_TRUE(LockIsFree());
  // Each outer event is followed by its nested one: the nested trace ran before any throw.
  for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
    if (seen[i] < kNested - 1) {
      EXPECT_EQ(seen[i + 1], seen[i] + kNested) << "at " << i;
    }
  }
  throwEvery = 0;
  nest = false;
  seen.clear();
  Trace(99);
  EXPECT_EQ(seen, Codes{99});
}

INSTANTIATE_TEST_SUITE_P(EveryNthEvent, HostFaultTest, ::testing::Values(1, 2, 3, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Every" + std::to_string(info.param);
                         });

}  // namespace
