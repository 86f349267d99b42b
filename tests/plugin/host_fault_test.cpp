// Handlers that throw on every n-th event, in direct deliveries, during flushes and inside
// nested traces, and host error records whose operations throw, in error traces and long error
// texts: the exception reaches the host's call, the lock is free again, no event is lost from
// the queue, and the library goes on.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/text.h"
#include "errors/error.h"
#include "errors/long_error_text.h"
#include "hollin/error_text.h"
#include "plugin/process_delivery.h"
#include "plugin/trace_callbacks.h"
#include "support/counting_record.h"

namespace {

using Codes = std::vector<std::uint32_t>;
constexpr std::uint32_t kNested = 1000;  // a handler call for code c < kNested traces c + kNested
constexpr std::uint32_t kErrorTraceTrigger = 500;  // error-traces nestedError from the handler
constexpr std::uint32_t kPendingCode = 7;
constexpr std::uint32_t kErrorCode = 2;  // the code in its module of the host's error

struct HostFailure : std::runtime_error {
  HostFailure() : std::runtime_error("host handler failed") {}
};

// The handler's behaviour, set by each test.
int throwEvery = 0;  // every n-th handler call throws after recording; 0: none
bool nest = false;
const Common::Error* nestedError = nullptr;  // error-traced from the handler when set
int calls = 0;
Codes seen;

void Trace(std::uint32_t code) { Plugin::MessageTrace(3, 0, code, HOLLIN_WIDE("m")); }

void FailingHandler(EventManagement::Event* event) {
  const std::uint32_t code = static_cast<JobManagement::JobMessageEvent*>(event)->data.ErrorCode;
  seen.push_back(code);
  ++calls;
  if (nest && code < kNested) Trace(code + kNested);
  if (nestedError && code == kErrorTraceTrigger) Plugin::ErrorTrace(4, nestedError);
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

class HostFaultFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Plugin::StartProcessDelivery();
    throwEvery = 0;
    nest = false;
    nestedError = nullptr;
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

class HostFaultTest : public HostFaultFixture, public ::testing::WithParamInterface<int> {};
// The long error text needs the separator line that the library's start-up makes.
class HostRecordFaultTest : public HostFaultFixture {
 protected:
  void SetUp() override {
    HostFaultFixture::SetUp();
    Common::MakeSeparatorLine();
  }
  void TearDown() override {
    Common::ReleaseSeparatorLine();
    HostFaultFixture::TearDown();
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
    EXPECT_TRUE(std::equal(seen.begin(), seen.end(), pending.begin()))
        << "the flush starts at the oldest";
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

// A host record whose operation throws, handed to an error trace (delivered at once, queued,
// or from inside the handler, under the lock) or to GetLongErrorText: the exception reaches
// the caller, no reference is taken or dropped, no event is made of the failed trace, the queue
// keeps what it held, the lock is free, and the same call succeeds once the record stops
// throwing.
TEST_F(HostRecordFaultTest, OperationsThatThrow) {
  using TestSupport::Operation;
  enum class Way { kDelivered, kQueued, kFromTheHandler, kLongErrorText };
  const struct {
    const char* what;
    Way way;
    Codes events;  // what the call delivers once it succeeds
  } ways[] = {{"error trace to the handler", Way::kDelivered, {kErrorCode}},
              {"error trace into the queue", Way::kQueued, {kErrorCode}},
              {"error trace from inside the handler",
               Way::kFromTheHandler,
               {kErrorTraceTrigger, kErrorCode}},
              {"GetLongErrorText", Way::kLongErrorText, {}}};
  const Operation operations[] = {Operation::GetMessage, Operation::GetNumber, Operation::GetNarrow,
                                  Operation::GetWide, Operation::GetNames};
  for (const auto& way : ways) {
    for (const Operation operation : operations) {
      for (const bool causeThrows : {false, true}) {
        SCOPED_TRACE(::testing::Message()
                     << way.what << ", operation " << static_cast<int>(operation)
                     << (causeThrows ? " of the cause" : " of the error"));
        TestSupport::CountingRecord cause(0x00030004, 2, HOLLIN_WIDE(""));
        cause.names = "p";
        TestSupport::CountingRecord error(0x00010000 | kErrorCode, 1, HOLLIN_WIDE("error"), &cause);
        error.names = "q";
        TestSupport::CountingRecord& thrower = causeThrows ? cause : error;
        thrower.throwing = operation;
        const Common::Error handle = Common::Error::FromRecord(&error.header);
        const auto call = [&handle, &way] {
          if (way.way == Way::kLongErrorText) {
            FreeExtendedErrorText(GetLongErrorText(&handle));
          } else if (way.way == Way::kFromTheHandler) {
            nestedError = &handle;
            Trace(kErrorTraceTrigger);
          } else {
            Plugin::ErrorTrace(4, &handle);
          }
          nestedError = nullptr;
        };

        seen.clear();
        Plugin::ProcessDelivery().SetEventHandler(nullptr);
        Trace(kPendingCode);
        if (way.way != Way::kQueued) Plugin::ProcessDelivery().SetEventHandler(&FailingHandler);
        EXPECT_THROW(call(), TestSupport::HostFailure);
        nestedError = nullptr;
        EXPECT_EQ(error.header.refCount.load(), 2u);
        EXPECT_EQ(cause.header.refCount.load(), 1u);
        for (const TestSupport::CountingRecord* record : {&error, &cause}) {
          EXPECT_EQ(record->Calls(Operation::Destroy) + record->Calls(Operation::Clone), 0);
        }
        // Another thread can take the lock: it installs the handler, which receives what waits.
        std::thread([] { Plugin::ProcessDelivery().SetEventHandler(&FailingHandler); }).join();
        Codes expected{kPendingCode};
        if (way.way == Way::kFromTheHandler) expected.push_back(kErrorTraceTrigger);
        EXPECT_EQ(seen, expected) << "the queue kept its event; the failed trace made none";
        EXPECT_TRUE(LockIsFree());

        thrower.throwing.reset();
        seen.clear();
        if (way.way == Way::kQueued) Plugin::ProcessDelivery().SetEventHandler(nullptr);
        call();
        Plugin::ProcessDelivery().SetEventHandler(&FailingHandler);
        EXPECT_EQ(seen, way.events);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryNthEvent, HostFaultTest, ::testing::Values(1, 2, 3, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Every" + std::to_string(info.param);
                         });

}  // namespace
