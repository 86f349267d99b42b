#include "plugin/event_delivery.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using JobManagement::JobMessageEvent;

// Handlers are plain function pointers, so what they see is recorded in globals.
Plugin::EventDelivery* delivery = nullptr;
std::vector<std::uint32_t> seen;  // ErrorCode of each event, in arrival order
int throwAtCall = -1;             // the handler call (0-based) that throws; negative: none
std::uint32_t nestOnCode = 0;     // a handler call for this code traces code + 1000 first
Hollin::EventHandler setFromHandler = nullptr;  // installed from inside the handler ...
std::uint32_t setOnCode = 0;                    // ... on the call for this code
bool setRequested = false;

JobMessageEvent MakeEvent(std::uint32_t code) {
  return JobMessageEvent(JobManagement::JobMessageEventData{7, code});
}

void Deliver(std::uint32_t code) {
  JobMessageEvent event = MakeEvent(code);
  delivery->DeliverEvent(event);
}

void Recording(EventManagement::Event* event) {
  const std::uint32_t code = static_cast<JobMessageEvent*>(event)->data.ErrorCode;
  const int call = static_cast<int>(seen.size());
  seen.push_back(code);
  if (call == throwAtCall) throw std::runtime_error("handler failed");
  if (nestOnCode && code == nestOnCode) Deliver(code + 1000);
  if (setRequested && code == setOnCode) delivery->SetEventHandler(setFromHandler);
}

std::vector<std::uint32_t> other;
void OtherRecording(EventManagement::Event* event) {
  other.push_back(static_cast<JobMessageEvent*>(event)->data.ErrorCode);
}

class EventDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    delivery = &instance_;
    seen.clear();
    other.clear();
    throwAtCall = -1;
    nestOnCode = 0;
    setRequested = false;
    setFromHandler = nullptr;
  }
  void TearDown() override { instance_.Shutdown(); }

  Plugin::EventDelivery instance_;
};

using Codes = std::vector<std::uint32_t>;

TEST_F(EventDeliveryTest, QueuesUntilAHandlerArrivesThenDeliversOldestFirst) {
  for (std::uint32_t code : {1, 2, 3}) Deliver(code);
  instance_.SetEventHandler(nullptr);  // null: still nothing delivered
  EXPECT_TRUE(seen.empty());
  instance_.SetEventHandler(&Recording);
  EXPECT_EQ(seen, (Codes{1, 2, 3}));
  Deliver(4);
  EXPECT_EQ(seen, (Codes{1, 2, 3, 4}));
  instance_.SetEventHandler(&Recording);  // the queue was emptied: nothing again
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(EventDeliveryTest, RemovedHandlerQueuesAgain) {
  instance_.SetEventHandler(&Recording);
  instance_.SetEventHandler(nullptr);
  Deliver(1);
  Deliver(2);
  EXPECT_TRUE(seen.empty());
  instance_.SetEventHandler(&OtherRecording);
  EXPECT_EQ(other, (Codes{1, 2}));
}

TEST_F(EventDeliveryTest, NestedTraceDuringFlushArrivesAheadOfThePending) {
  for (std::uint32_t code : {1, 2, 3}) Deliver(code);
  nestOnCode = 2;
  instance_.SetEventHandler(&Recording);
  EXPECT_EQ(seen, (Codes{1, 2, 1002, 3}));
}

TEST_F(EventDeliveryTest, ThrowingHandlerInDirectDeliveryReleasesTheLock) {
  instance_.SetEventHandler(&Recording);
  throwAtCall = 0;
  EXPECT_THROW(Deliver(1), std::runtime_error);
  // Another thread can deliver, so the lock is free again.
  std::thread([] { Deliver(2); }).join();
  EXPECT_EQ(seen, (Codes{1, 2}));
}

TEST_F(EventDeliveryTest, ThrowingHandlerDuringFlushKeepsTheWholeQueue) {
  for (std::uint32_t code : {1, 2, 3}) Deliver(code);
  throwAtCall = 1;
  EXPECT_THROW(instance_.SetEventHandler(&Recording), std::runtime_error);
  EXPECT_EQ(seen, (Codes{1, 2}));
  // The handler stays installed; new events go straight to it, and the queue is still whole.
  throwAtCall = -1;
  Deliver(4);
  EXPECT_EQ(seen, (Codes{1, 2, 4}));
  std::thread([] { delivery->SetEventHandler(&OtherRecording); }).join();
  EXPECT_EQ(other, (Codes{1, 2, 3}));
}

// Setting a handler from inside a flush takes effect after it; the queue is delivered whole,
// each event once, to the flushing handler.
TEST_F(EventDeliveryTest, HandlerChangedDuringFlushTakesEffectAfterIt) {
  struct Case {
    const char* label;
    Hollin::EventHandler replacement;
  };
  for (const Case& c : {Case{"null", nullptr}, Case{"another handler", &OtherRecording}}) {
    SCOPED_TRACE(c.label);
    seen.clear();
    other.clear();
    for (std::uint32_t code : {1, 2, 3}) Deliver(code);
    setRequested = true;
    setOnCode = 1;
    setFromHandler = c.replacement;
    instance_.SetEventHandler(&Recording);
    setRequested = false;
    EXPECT_EQ(seen, (Codes{1, 2, 3}));
    EXPECT_TRUE(other.empty());
    Deliver(4);
    if (c.replacement) {
      EXPECT_EQ(other, (Codes{4}));
    } else {
      EXPECT_TRUE(other.empty());
      instance_.SetEventHandler(&OtherRecording);  // 4 waited in the queue
      EXPECT_EQ(other, (Codes{4}));
    }
    EXPECT_EQ(seen, (Codes{1, 2, 3}));
    instance_.SetEventHandler(nullptr);
  }
}

TEST_F(EventDeliveryTest, HandlerChangedDuringDirectDeliveryTakesEffectAtOnce) {
  instance_.SetEventHandler(&Recording);
  setRequested = true;
  setOnCode = 1;
  setFromHandler = &OtherRecording;
  Deliver(1);
  Deliver(2);
  EXPECT_EQ(seen, (Codes{1}));
  EXPECT_EQ(other, (Codes{2}));
}

// A C handler holds the slot with its context: each event reaches it with the context it was
// installed with, also while a replacement made during the flush waits, and the two kinds of
// handler replace each other.
struct CRecord {
  std::vector<std::uint32_t> codes;
  std::uint32_t replaceOnCode = 0;
  CRecord* replacement = nullptr;
};
void CRecording(const hollin_event* event, void* context) {
  auto* record = static_cast<CRecord*>(context);
  const std::uint32_t code = reinterpret_cast<const JobMessageEvent*>(event)->data.ErrorCode;
  record->codes.push_back(code);
  if (record->replacement && code == record->replaceOnCode)
    delivery->SetCEventHandler(&CRecording, record->replacement);
}

TEST_F(EventDeliveryTest, CHandlerKeepsItsContextThroughTheFlush) {
  CRecord first, second;
  first.replaceOnCode = 1;
  first.replacement = &second;
  for (std::uint32_t code : {1, 2, 3}) Deliver(code);
  instance_.SetCEventHandler(&CRecording, &first);
  Deliver(4);
  EXPECT_EQ(first.codes, (Codes{1, 2, 3}));
  EXPECT_EQ(second.codes, (Codes{4}));

  instance_.SetEventHandler(&Recording);
  Deliver(5);
  instance_.SetCEventHandler(&CRecording, &first);
  Deliver(6);
  instance_.SetCEventHandler(nullptr, &first);
  Deliver(7);
  EXPECT_EQ(seen, (Codes{5}));
  EXPECT_EQ(first.codes, (Codes{1, 2, 3, 6}));
  instance_.SetEventHandler(&Recording);
  EXPECT_EQ(seen, (Codes{5, 7})) << "a null C handler empties the slot";
}

TEST_F(EventDeliveryTest, ShutdownDestroysPendingEventsWithoutDelivery) {
  Deliver(1);
  Deliver(2);
  instance_.Shutdown();
  instance_.SetEventHandler(&Recording);
  EXPECT_TRUE(seen.empty());
}

// Handler calls never overlap, every event arrives once, and each thread's events in order.
std::atomic<int> insideHandler{0};
std::atomic<bool> overlapped{false};
std::vector<std::uint32_t> arrivals;
void Exclusive(EventManagement::Event* event) {
  if (insideHandler.fetch_add(1) != 0) overlapped = true;
  arrivals.push_back(static_cast<JobMessageEvent*>(event)->data.ErrorCode);
  insideHandler.fetch_sub(1);
}

TEST_F(EventDeliveryTest, ConcurrentDeliveriesAreSerialised) {
  constexpr std::uint32_t kThreads = 8;
  constexpr std::uint32_t kPerThread = 2000;
  arrivals.clear();
  arrivals.reserve(kThreads * kPerThread);
  for (std::uint32_t i = 0; i < 100; ++i) Deliver(kThreads << 16 | i);  // pending from "thread 8"
  std::vector<std::thread> threads;
  for (std::uint32_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (std::uint32_t i = 0; i < kPerThread; ++i) Deliver(t << 16 | i);
    });
  }
  instance_.SetEventHandler(&Exclusive);
  for (std::thread& thread : threads) thread.join();
  instance_.SetEventHandler(&Exclusive);  // whatever queued before the first install

  EXPECT_FALSE(overlapped);
  ASSERT_EQ(arrivals.size(), kThreads * kPerThread + 100);
  std::vector<std::uint32_t> next(kThreads + 1, 0);
  for (std::uint32_t code : arrivals) {
    const std::uint32_t thread = code >> 16;
    ASSERT_EQ(code & 0xFFFF, next[thread]) << "thread " << thread;
    ++next[thread];
  }
}

}  // namespace
