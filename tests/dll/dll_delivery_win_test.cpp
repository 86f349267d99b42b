// Windows: delivery through the real hollin.dll: the pending queue, the handler slot, nesting,
// handler exceptions, many threads, and unloading.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "plugin_host_win.h"
#include "process_resources_win.h"
#include "support/contention_rounds.h"

namespace {

using JobManagement::JobMessageEvent;
using PluginTest::ReceivedEvents;

std::vector<std::uint32_t> Codes() {
  std::vector<std::uint32_t> codes;
  for (const PluginTest::Received& received : ReceivedEvents())
    codes.push_back(received.event.data.ErrorCode);
  return codes;
}
using CodeList = std::vector<std::uint32_t>;

std::vector<Common::Uuid> Identifiers() {
  std::vector<Common::Uuid> ids;
  for (const PluginTest::Received& received : ReceivedEvents()) {
    ids.push_back(received.event.id);
  }
  return ids;
}

// The library of the running test, for handlers that call back into it.
PluginTest::LoadedPlugin* current = nullptr;

class DllDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReceivedEvents().clear();
    current = &plugin_;
    ASSERT_NE(plugin_.module(), nullptr);
  }
  void TearDown() override {
    current = nullptr;
    ReceivedEvents().clear();
  }
  void Trace(std::uint32_t code) { plugin_.message(3, 0, code, L"m"); }

  PluginTest::LoadedPlugin plugin_;
};

TEST_F(DllDeliveryTest, TracesBeforeTheHandlerArriveOldestFirstOnTheInstallingThread) {
  Trace(1);
  std::thread([this] { Trace(2); }).join();
  Trace(3);
  plugin_.setEventHandler(nullptr);
  EXPECT_TRUE(ReceivedEvents().empty()) << "a null handler keeps the events pending";
  plugin_.setEventHandler(&PluginTest::RecordEvent);
  EXPECT_EQ(Codes(), (CodeList{1, 2, 3}));
  for (const PluginTest::Received& received : ReceivedEvents())
    EXPECT_EQ(received.thread, GetCurrentThreadId());
  plugin_.setEventHandler(&PluginTest::RecordEvent);
  EXPECT_EQ(ReceivedEvents().size(), 3u) << "the queue was emptied";
  Trace(4);
  EXPECT_EQ(Codes(), (CodeList{1, 2, 3, 4}));
}

TEST_F(DllDeliveryTest, RemovingTheHandlerQueuesAgain) {
  plugin_.setEventHandler(&PluginTest::RecordEvent);
  plugin_.setEventHandler(nullptr);
  Trace(1);
  Trace(2);
  EXPECT_TRUE(ReceivedEvents().empty());
  plugin_.setEventHandler(&PluginTest::RecordEvent);
  EXPECT_EQ(Codes(), (CodeList{1, 2}));
}

// A handler that traces from inside: the nested event arrives at once, ahead of the rest.
void NestingHandler(EventManagement::Event* event) {
  PluginTest::RecordEvent(event);
  const std::uint32_t code = static_cast<JobMessageEvent*>(event)->data.ErrorCode;
  if (code < 100) current->message(3, 0, code + 100, L"nested");
}

TEST_F(DllDeliveryTest, NestedTracesAreDeliveredAtOnce) {
  Trace(1);
  Trace(2);
  plugin_.setEventHandler(&NestingHandler);
  EXPECT_EQ(Codes(), (CodeList{1, 101, 2, 102}));
  Trace(3);
  EXPECT_EQ(Codes(), (CodeList{1, 101, 2, 102, 3, 103}));
}

// The stack a nested trace costs: a handler that traces from inside, kNestingDepth levels deep,
// notes where each level's frame lies. The host guide gives the figure.
constexpr std::uint32_t kNestingDepth = 64;
std::vector<std::uintptr_t> nestedFrames;
void DeepNestingHandler(EventManagement::Event* event) {
  volatile char frame = 0;
  nestedFrames.push_back(reinterpret_cast<std::uintptr_t>(&frame));
  const std::uint32_t level = static_cast<JobMessageEvent*>(event)->data.ErrorCode;
  if (level < kNestingDepth) current->message(3, 0, level + 1, L"nested");
}

TEST_F(DllDeliveryTest, EachNestedTraceLevelCostsLessThanOneKilobyteOfStack) {
  nestedFrames.clear();
  nestedFrames.reserve(kNestingDepth + 1);
  plugin_.setEventHandler(&DeepNestingHandler);
  Trace(0);
  ASSERT_EQ(nestedFrames.size(), kNestingDepth + 1);
  const std::uintptr_t perLevel = (nestedFrames.front() - nestedFrames.back()) / kNestingDepth;
  std::printf("stack per nested trace level: %u bytes\n", static_cast<unsigned>(perLevel));
  EXPECT_GE(perLevel, 512u);
  EXPECT_LE(perLevel, 1024u);
}

int throwOnCall = -1;
void ThrowingHandler(EventManagement::Event* event) {
  const int call = static_cast<int>(ReceivedEvents().size());
  PluginTest::RecordEvent(event);
  if (call == throwOnCall) throw std::runtime_error("host handler failed");
}

TEST_F(DllDeliveryTest, ThrowingHandler) {
  plugin_.setEventHandler(&ThrowingHandler);
  throwOnCall = 0;
  EXPECT_THROW(Trace(1), std::runtime_error);
  // The lock was released: another thread's trace goes through, and so does the next one here.
  std::thread([this] { Trace(2); }).join();
  Trace(3);
  EXPECT_EQ(Codes(), (CodeList{1, 2, 3}));

  // A throw during the flush keeps the whole queue; the next install delivers all of it again.
  plugin_.setEventHandler(nullptr);
  ReceivedEvents().clear();
  for (std::uint32_t code : {10, 11, 12}) Trace(code);
  throwOnCall = 1;
  try {
    plugin_.setEventHandler(&ThrowingHandler);
    ADD_FAILURE() << "the handler's exception did not arrive";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "host handler failed");
  }
  EXPECT_EQ(Codes(), (CodeList{10, 11}));
  const std::vector<Common::Uuid> firstDelivery = Identifiers();
  throwOnCall = -1;
  Trace(13);  // the throwing handler stayed installed: a trace in between reaches it first
  EXPECT_EQ(Codes(), (CodeList{10, 11, 13}));
  ReceivedEvents().clear();
  plugin_.setEventHandler(&PluginTest::RecordEvent);
  EXPECT_EQ(Codes(), (CodeList{10, 11, 12}));
  // The same events again, not new ones: the identifiers of the first delivery come back.
  const std::vector<Common::Uuid> again = Identifiers();
  ASSERT_EQ(again.size(), 3u);
  for (std::size_t i = 0; i < firstDelivery.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::memcmp(&again[i], &firstDelivery[i], sizeof(Common::Uuid)), 0);
  }
}

// A handler that removes itself while the queue is being delivered to it: the removal waits for
// the end of the flush, every pending event is delivered once, later ones queue again.
void RemovingHandler(EventManagement::Event* event) {
  PluginTest::RecordEvent(event);
  current->setEventHandler(nullptr);
}

TEST_F(DllDeliveryTest, HandlerRemovedDuringTheFlushTakesEffectAfterIt) {
  for (std::uint32_t code : {1, 2, 3}) Trace(code);
  plugin_.setEventHandler(&RemovingHandler);
  EXPECT_EQ(Codes(), (CodeList{1, 2, 3}));
  Trace(4);
  EXPECT_EQ(ReceivedEvents().size(), 3u);
  plugin_.setEventHandler(&PluginTest::RecordEvent);
  EXPECT_EQ(Codes(), (CodeList{1, 2, 3, 4}));
}

std::atomic<int> inside{0};
std::atomic<int> overlaps{0};
std::vector<JobManagement::JobMessageEventData> arrivals;  // thread as Module, index as ErrorCode
void ExclusiveHandler(EventManagement::Event* event) {
  if (inside.fetch_add(1) != 0) ++overlaps;
  arrivals.push_back(static_cast<JobMessageEvent*>(event)->data);
  inside.fetch_sub(1);
}

TEST_F(DllDeliveryTest, EightThreadsAreSerialisedAndKeepTheirOrder) {
  constexpr std::uint32_t kThreads = 8;
  constexpr std::uint32_t kPerThread = 20000;
  const TestSupport::ContentionRounds rounds(1000, kPerThread, std::chrono::seconds(3));
  arrivals.clear();
  arrivals.reserve(kThreads * kPerThread);
  plugin_.setEventHandler(&ExclusiveHandler);
  std::vector<std::uint32_t> traced(kThreads, 0);
  std::vector<std::thread> threads;
  for (std::uint32_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t, &rounds, &traced] {
      std::uint32_t i = 0;
      for (; rounds.Continue(i); ++i) plugin_.message(2, t, i, L"load");
      traced[t] = i;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(overlaps.load(), 0);
  std::uint32_t all = 0;
  for (const std::uint32_t count : traced) all += count;
  ASSERT_EQ(arrivals.size(), all);
  // Each thread's indices arrive as 0, 1, 2, ...: every event once, in the thread's order.
  std::vector<std::uint32_t> next(kThreads, 0);
  for (const JobManagement::JobMessageEventData& arrival : arrivals) {
    ASSERT_LT(arrival.Module, kThreads);
    ASSERT_EQ(arrival.ErrorCode, next[arrival.Module]) << "thread " << arrival.Module;
    ++next[arrival.Module];
  }
  EXPECT_EQ(next, traced);
}

// Unloading destroys the pending events; the next load starts with an empty queue.
TEST(DllUnload, PendingEventsDieWithTheLibrary) {
  ReceivedEvents().clear();
  {
    PluginTest::LoadedPlugin first;
    first.message(3, 0, 1, L"never delivered");
  }
  PluginTest::LoadedPlugin second;
  second.setEventHandler(&PluginTest::RecordEvent);
  EXPECT_TRUE(ReceivedEvents().empty());
  second.message(3, 0, 2, L"delivered");
  EXPECT_EQ(Codes(), (CodeList{2}));
  ReceivedEvents().clear();
}

void IgnoreEvent(EventManagement::Event*) {}

// A flush empties the queue but keeps its storage, room for as many records as it held, until
// FreeLibrary gives it back.
TEST(DllUnload, TheQueueKeepsItsStorageAfterAFlushUntilFreeLibrary) {
  constexpr std::uint32_t kQueued = 1000;
  constexpr std::uint64_t kStorage = kQueued * sizeof(JobMessageEvent);
  std::uint64_t beforeQueueing = 0;
  std::uint64_t afterFlush = 0;
  {
    PluginTest::LoadedPlugin plugin;
    // The first trace acquires the cryptographic provider: before the first measure.
    plugin.message(3, 0, 0, L"first");
    plugin.setEventHandler(&IgnoreEvent);
    plugin.setEventHandler(nullptr);
    beforeQueueing = PluginTest::HeapBytesInUse();
    for (std::uint32_t i = 0; i < kQueued; ++i) plugin.message(3, 0, i, L"m");
    plugin.setEventHandler(&IgnoreEvent);
    afterFlush = PluginTest::HeapBytesInUse();
    plugin.setEventHandler(nullptr);
  }
  const std::uint64_t afterUnload = PluginTest::HeapBytesInUse();
  EXPECT_GE(afterFlush, beforeQueueing + kStorage) << "the flush gave the storage back";
  EXPECT_GE(afterFlush, afterUnload + kStorage) << "FreeLibrary kept the storage";
}

}  // namespace
