#include "plugin/trace_buffers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "address_sanitizer.h"
#include "plugin/process_delivery.h"
#include "plugin/trace_callbacks.h"

namespace {

using Plugin::SpareTraceBuffers;
using Set = SpareTraceBuffers::Set;
using PluginTest::kUnderAddressSanitizer;

constexpr std::size_t kUnitBytes = sizeof(Common::WideChar);

// The pool's own behaviour, which under AddressSanitizer it does not have.
class SpareTraceBuffersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kUnderAddressSanitizer) GTEST_SKIP() << "no set is spare under AddressSanitizer";
  }
};

// Every set taken, none given back: what a pool that has lost none hands out.
std::vector<Set*> TakeAll(SpareTraceBuffers& spares) {
  std::vector<Set*> taken;
  while (Set* set = spares.Take()) {
    taken.push_back(set);
    if (taken.size() > SpareTraceBuffers::kSets) break;
  }
  return taken;
}

TEST_F(SpareTraceBuffersTest, HandsOutEachSetOnceUntilItIsGivenBack) {
  auto spares = std::make_unique<SpareTraceBuffers>();
  const std::vector<Set*> taken = TakeAll(*spares);
  EXPECT_EQ(taken.size(), SpareTraceBuffers::kSets);
  EXPECT_EQ(std::set<Set*>(taken.begin(), taken.end()).size(), taken.size()) << "a set twice";
  EXPECT_EQ(spares->Take(), nullptr);

  SpareTraceBuffers::GiveBack(taken[5]);
  EXPECT_EQ(spares->Take(), taken[5]);
  EXPECT_EQ(spares->Take(), nullptr);
  for (Set* set : taken) SpareTraceBuffers::GiveBack(set);
  EXPECT_EQ(TakeAll(*spares).size(), SpareTraceBuffers::kSets);
}

// Each buffer of a set given back is empty; one up to the limit keeps its storage for the next
// taker, one over it is freed.
TEST_F(SpareTraceBuffersTest, GivingBackEmptiesAndKeepsStorageUpToTheLimit) {
  constexpr std::size_t kLimit = SpareTraceBuffers::kMostKeptBytes;
  const struct {
    const char* name;
    std::size_t textBytes, scratchBytes, packedBytes;
  } cases[] = {
      {"all at the limit", kLimit, kLimit, kLimit},
      {"text over the limit", kLimit + kUnitBytes, 64, 64},
      {"scratch over the limit", 64, kLimit + kUnitBytes, 64},
      {"packed data over the limit", 64, 64, kLimit + 1},
      {"all small", 100, 100, 100},
  };
  auto spares = std::make_unique<SpareTraceBuffers>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Set* const set = spares->Take();
    ASSERT_NE(set, nullptr);
    Plugin::TraceBuffers& buffers = set->buffers;
    buffers.text.assign(c.textBytes / kUnitBytes, HOLLIN_WIDE('t'));
    buffers.scratch.assign(c.scratchBytes / kUnitBytes, HOLLIN_WIDE('s'));
    buffers.packed.assign(c.packedBytes, 'p');
    buffers.text.shrink_to_fit();
    buffers.scratch.shrink_to_fit();
    buffers.packed.shrink_to_fit();
    const Common::WideChar* const text = buffers.text.data();
    const Common::WideChar* const scratch = buffers.scratch.data();
    const unsigned char* const packed = buffers.packed.data();
    const std::size_t textCapacity = buffers.text.capacity();
    SpareTraceBuffers::GiveBack(set);

    ASSERT_EQ(spares->Take(), set) << "the same set: this thread starts its search there";
    EXPECT_TRUE(buffers.text.empty() && buffers.scratch.empty() && buffers.packed.empty());
    const bool textKept = c.textBytes <= kLimit;
    EXPECT_EQ(buffers.text.data() == text, textKept);
    EXPECT_EQ(buffers.text.capacity() == textCapacity, textKept);
    EXPECT_EQ(buffers.scratch.data() == scratch, c.scratchBytes <= kLimit);
    EXPECT_EQ(buffers.packed.data() == packed, c.packedBytes <= kLimit);
    EXPECT_LE(buffers.text.capacity() * kUnitBytes, kLimit);
    EXPECT_LE(buffers.scratch.capacity() * kUnitBytes, kLimit);
    EXPECT_LE(buffers.packed.capacity(), kLimit);
    SpareTraceBuffers::GiveBack(set);
  }
}

// Sixteen threads take and give back at once, each writing its own mark through a set it holds
// and finding it unchanged before giving the set back: a set handed to two takers at once shows
// as a foreign mark (and, under ThreadSanitizer, as a race). Afterwards every set is spare.
TEST_F(SpareTraceBuffersTest, SixteenThreadsNeverShareASetAndLoseNone) {
  auto spares = std::make_unique<SpareTraceBuffers>();
  constexpr int kThreads = 16;
  constexpr int kRounds = 20000;
  std::atomic<int> foreign{0};
  std::atomic<int> taken{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const Common::WideString mark(40, static_cast<Common::WideChar>('A' + t));
      for (int round = 0; round < kRounds; ++round) {
        // Three at once now and then, so that sets run out and takers meet at the last ones.
        Set* held[3] = {spares->Take(), round % 8 == 0 ? spares->Take() : nullptr,
                        round % 8 == 0 ? spares->Take() : nullptr};
        for (Set* set : held) {
          if (!set) continue;
          ++taken;
          if (!set->buffers.text.empty()) ++foreign;
          set->buffers.text = mark;
          set->buffers.packed.assign(8, static_cast<unsigned char>(t));
        }
        std::this_thread::yield();
        for (Set* set : held) {
          if (!set) continue;
          if (set->buffers.text != mark || set->buffers.packed[7] != t) ++foreign;
          SpareTraceBuffers::GiveBack(set);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(foreign.load(), 0);
  EXPECT_GE(taken.load(), kThreads * kRounds / 2) << "a load worth the name";
  EXPECT_EQ(TakeAll(*spares).size(), SpareTraceBuffers::kSets);
}

// Through the trace callbacks: sixteen threads trace texts of their own, some longer than a set
// keeps, and the handler throws at every seventh event. Each event carries exactly its own
// message and packed data, every trace reaches the handler once, and no set stays taken.
namespace throwing_handler {

constexpr std::uint32_t kThreads = 16;
constexpr std::uint32_t kTraces = 2000;
std::atomic<std::uint64_t> received{0};
std::atomic<std::uint64_t> wrong{0};

Common::WideString TextOf(std::uint32_t thread, std::uint32_t trace) {
  // Now and then a text beyond the kept size, so that sets also lose their storage.
  const std::size_t length =
      trace % 50 == 0 ? SpareTraceBuffers::kMostKeptBytes / kUnitBytes + 100 : 10 + trace % 90;
  Common::WideString text(length, static_cast<Common::WideChar>('a' + thread));
  Common::AppendLatin1(text, std::to_string(trace).c_str());
  return text;
}

void Check(EventManagement::Event* event) {
  ++received;
  const auto& job = *static_cast<const JobManagement::JobMessageEvent*>(event);
  const std::string packed(job.packedData.begin(), job.packedData.end());
  const std::string fields = "<Module>" + std::to_string(job.data.Module) + "</Module><ErrorCode>" +
                             std::to_string(job.data.ErrorCode) + "</ErrorCode>";
  if (job.message != TextOf(job.data.Module, job.data.ErrorCode) ||
      packed.find(fields) == std::string::npos) {
    ++wrong;
  }
  if (job.data.ErrorCode % 7 == 3) throw std::runtime_error("the handler fails");
}

}  // namespace throwing_handler

TEST(TraceBuffers, SixteenThreadsTracingThroughAHandlerThatThrows) {
  using namespace throwing_handler;
  Plugin::StartProcessDelivery();
  Plugin::ProcessDelivery().SetEventHandler(&Check);
  received = 0;
  wrong = 0;
  std::atomic<std::uint64_t> thrown{0};
  std::vector<std::thread> threads;
  for (std::uint32_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&thrown, t] {
      for (std::uint32_t i = 0; i < kTraces; ++i) {
        const Common::WideString text = TextOf(t, i);
        try {
          Plugin::MessageTrace(3, t, i, text.c_str());
        } catch (const std::runtime_error&) {
          ++thrown;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(received.load(), std::uint64_t{kThreads} * kTraces);
  EXPECT_EQ(wrong.load(), 0u);
  std::uint64_t throwingCodes = 0;
  for (std::uint32_t i = 0; i < kTraces; ++i) throwingCodes += i % 7 == 3;
  EXPECT_EQ(thrown.load(), kThreads * throwingCodes);
  if (!kUnderAddressSanitizer) {
    EXPECT_EQ(TakeAll(Plugin::ProcessSpareBuffers()).size(), SpareTraceBuffers::kSets);
  }
  Plugin::StopProcessDelivery();
}

// Under AddressSanitizer a trace's buffers are freed with its event, so a handler that keeps a
// pointer into the event is caught at its first read after the trace.
const Common::WideChar* keptMessage = nullptr;
void KeepPointer(EventManagement::Event* event) { keptMessage = event->message.c_str(); }

TEST(TraceBuffersDeathTest, APointerKeptPastTheHandlerIsCaughtUnderAddressSanitizer) {
  if (!kUnderAddressSanitizer) GTEST_SKIP() << "only under AddressSanitizer";
  Plugin::StartProcessDelivery();
  Plugin::ProcessDelivery().SetEventHandler(&KeepPointer);
  Plugin::MessageTrace(3, 1, 2, HOLLIN_WIDE("a message long enough for the heap, not the string"));
  EXPECT_DEATH(
      {
        volatile Common::WideChar first = keptMessage[0];
        (void)first;
      },
      "heap-use-after-free");
  Plugin::StopProcessDelivery();
}

}  // namespace
