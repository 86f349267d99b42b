// Running a script: what each callback receives, every thread making every call in order, and
// the first exception raised again once all threads have ended.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "script.h"
#include "script_run.h"
#include "utf.h"

namespace {

// One callback as received: the thread it ran on and its arguments as text.
struct Seen {
  std::thread::id thread;
  std::string what;
};

// Guards `seen` while script threads append to it. The tests read the vector without it, after
// RunScript has ended its threads.
std::mutex seenLock;
std::vector<Seen> seen;
std::atomic<int> callsBeforeFailure{-1};  // the call that throws, counted down; negative: none

void Record(const std::string& what) {
  // Starting from 7, the calls see 7, 6 and so on, and the eighth sees 0 and throws. Later calls
  // see negative numbers and pass, so just one throws. It does so before the lock and the append,
  // so it leaves no record.
  if (callsBeforeFailure.fetch_sub(1) == 0) throw std::runtime_error("the host is out of paper");
  const std::lock_guard<std::mutex> hold(seenLock);
  seen.push_back({std::this_thread::get_id(), what});
}

void Message(std::uint32_t level, std::uint32_t module, std::uint32_t code,
             const Hollin::WideChar* text) {
  Record("message " + std::to_string(level) + " " + std::to_string(module) + " " +
         std::to_string(code) + " " + TraceHost::ToUtf8(text));
}

// Leaves module and code out of the text. A null array is marked as such, so it differs from an
// empty one with the same count of 0.
void Formatted(std::uint32_t level, std::uint32_t, std::uint32_t, const Hollin::WideChar* text,
               const Hollin::TraceParameter* parameters, std::int32_t count) {
  std::string what = "formatted " + std::to_string(level) + " " + TraceHost::ToUtf8(text) + " " +
                     std::to_string(count) + (parameters ? "" : " null");
  // Goes by the count passed in, not by how many parameters the script lists: the first formatted
  // call lists two but passes 1, so only `a=7` appears.
  for (std::int32_t i = 0; parameters && i < count; ++i) {
    // Reads the uint64 member whatever the kind, so scripts used here should give parameters of
    // that kind.
    what += std::string(" ") + (parameters[i].name ? parameters[i].name : "(null)") + "=" +
            std::to_string(parameters[i].value.uint64);
  }
  Record(what);
}

void Error(std::uint32_t level, const Common::Error* error) {
  std::string what = "error " + std::to_string(level);
  // Writes code and reference count for each record of the chain. The counts show that concurrent
  // calls do not share records: another holder would turn `9/1` into `9/2`. An empty handle has no
  // record and adds nothing.
  for (const Common::ErrorRecord* record = error->Record(); record; record = record->reason) {
    what += " " + std::to_string(record->code) + "/" + std::to_string(record->refCount.load());
  }
  Record(what);
}

const TraceHost::TraceCallbacks kCallbacks = {&Message, &Formatted, &Error};

// Calls without a level arrive with 3, as the expected texts show.
std::vector<TraceHost::ScriptCall> Script() {
  std::vector<TraceHost::ScriptCall> calls;
  TraceHost::ScriptProblem problem;
  EXPECT_TRUE(TraceHost::ParseScript(
      R"({"call":"message","level":4,"module":1,"code":2,"text":"m"})"
      "\n"
      R"({"call":"formatted","text":"f","parameters":[{"name":"a","kind":"uint64","value":7},{"name":null,"kind":"uint64","value":8}],"count":1})"
      "\n"
      R"({"call":"formatted","text":"g","parameters":null})"
      "\n"
      R"({"call":"error","level":5,"error":{"code":9,"reason":{"code":10}}})"
      "\n"
      R"({"call":"error","error":null})",
      calls, problem))
      << problem.reason;
  return calls;
}

class TraceHostRun : public testing::Test {
 protected:
  // The globals outlive a single test, so both the records and the failure countdown are reset
  // first.
  void SetUp() override {
    seen.clear();
    callsBeforeFailure = -1;
  }
};

// What the five calls of Script() give, in order.
const char* const kExpected[] = {"message 4 1 2 m", "formatted 3 f 1 a=7", "formatted 3 g 0 null",
                                 // the handle holds the outer record, it its reason
                                 "error 5 9/1 10/1", "error 3"};

// Splits the interleaved records by thread, keeping each thread's own order. A thread that
// recorded nothing has no entry.
std::map<std::thread::id, std::vector<std::string>> ByThread() {
  std::map<std::thread::id, std::vector<std::string>> byThread;
  for (const Seen& one : seen) byThread[one.thread].push_back(one.what);
  return byThread;
}

TEST_F(TraceHostRun, EachCallReachesItsCallbackAsWritten) {
  // With one thread, the overall order is the script's order, so records can be compared by index.
  TraceHost::RunScript(Script(), kCallbacks, 1, 1);
  ASSERT_EQ(seen.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(seen[i].what, kExpected[i]);
}

TEST_F(TraceHostRun, EveryThreadMakesEveryCallInOrderRepeatTimes) {
  TraceHost::RunScript(Script(), kCallbacks, 4, 3);
  const auto byThread = ByThread();
  ASSERT_EQ(byThread.size(), 4u);
  for (const auto& thread : byThread) {
    // Five calls repeated three times make 15, and i % 5 starts the expected list again with each
    // repeat.
    ASSERT_EQ(thread.second.size(), 15u);
    for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(thread.second[i], kExpected[i % 5]);
  }
}

TEST_F(TraceHostRun, TheFirstExceptionStopsItsThreadAndIsRaisedOnceAllHaveEnded) {
  callsBeforeFailure = 7;  // the eighth call of all throws
  try {
    // Three threads with ten repeats of five calls have 50 calls each to make.
    TraceHost::RunScript(Script(), kCallbacks, 3, 10);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "the host is out of paper");
  }
  // The thread that met it stopped there; the two others made all their fifty calls.
  std::vector<std::size_t> counts;
  for (const auto& thread : ByThread()) counts.push_back(thread.second.size());
  // Ascending order puts the thread that was stopped first, if it recorded something, and the two
  // complete ones last.
  std::sort(counts.begin(), counts.end());
  ASSERT_GE(counts.size(), 2u);  // the third has none if its first call threw
  EXPECT_EQ(counts[counts.size() - 1], 50u);
  EXPECT_EQ(counts[counts.size() - 2], 50u);
  if (counts.size() == 3) {
    EXPECT_LT(counts[0], 50u);
  }
}

}  // namespace
