// Lack of memory at every allocation in turn: this program's allocation policy makes the n-th
// allocation of the test's thread fail, for every n, through the
// library's paths from a trace call to its delivery, a flush, errors, packed errors, packets and
// long texts. Whatever fails, the process goes on, the allocations made meanwhile are all given
// back, the queue keeps exactly the events it held, the lock is free again, and the
// out-of-memory record or the serializer's error appears where it is promised. Counted the same
// way, no trace makes more heap allocations than its kind's count, and in steady state none.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "address_sanitizer.h"
#include "errors/error.h"
#include "errors/long_error_text.h"
#include "errors/packed_error.h"
#include "hollin/hollin.h"
#include "hollin/trace.h"
#include "packed_identity/packed_identity.h"
#include "plugin/process_delivery.h"
#include "plugin/trace_callbacks.h"
#include "serialization/xml_packet_serializer.h"
#include "support/replaced_allocator.h"

namespace {

// Counting is per thread, so that nothing the test harness or another thread allocates shifts n.
thread_local bool armed = false;
thread_local long allocationsLeft = 0;  // the allocation at which this reaches -1 fails
thread_local bool failed = false;

}  // namespace

bool TestSupport::AllocationFails(const AllocationRequest&) noexcept {
  if (!armed) return false;
  if (--allocationsLeft != -1) return false;
  failed = true;
  return true;
}

namespace {

using Common::Error;
using JobManagement::JobMessageEvent;

constexpr std::uint32_t kOutOfMemory = 0xFFF2;
constexpr std::uint32_t kSerializerNoMemory = 0x009C0007;

// How one attempt ended.
enum class Outcome { kCompleted, kBadAlloc, kError };
struct Attempt {
  Outcome outcome;
  std::uint32_t errorCode;  // of the Common::Error caught
  bool failureHappened;     // false: the operation needed fewer allocations than n
};

Attempt RunFailingAt(long n, const std::function<void()>& operation) {
  allocationsLeft = n;
  failed = false;
  armed = true;
  Attempt attempt{Outcome::kCompleted, 0, false};
  try {
    operation();
  } catch (const std::bad_alloc&) {
    attempt.outcome = Outcome::kBadAlloc;
  } catch (const Error& error) {
    attempt.outcome = Outcome::kError;
    attempt.errorCode = error.code();
  }
  armed = false;
  attempt.failureHappened = failed;
  return attempt;
}

// Runs `operation` with its n-th allocation failing, for n = 0, 1, ... until it completes without
// any failure; `check` sees every attempt. Returns the number of allocations the operation makes.
long ForEveryFailure(const std::function<void()>& prepare, const std::function<void()>& operation,
                     const std::function<void(const Attempt&)>& check,
                     const std::function<void()>& cleanUp) {
  for (long n = 0;; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
    const long before = TestSupport::LiveAllocations();
    prepare();
    const Attempt attempt = RunFailingAt(n, operation);
    check(attempt);
    cleanUp();
    EXPECT_EQ(TestSupport::LiveAllocations(), before) << "allocations not given back";
    if (!attempt.failureHappened) {
      EXPECT_EQ(attempt.outcome, Outcome::kCompleted);
      return n;
    }
    if (::testing::Test::HasFatalFailure() || n > 10000) return n;
  }
}

// What the handlers see: codes only, in fixed storage, so that a handler needs no memory.
constexpr int kMaxSeen = 64;
std::uint32_t seenCodes[kMaxSeen];
int seenCount = 0;
void Counting(EventManagement::Event* event) {
  if (seenCount < kMaxSeen)
    seenCodes[seenCount] = static_cast<JobMessageEvent*>(event)->data.ErrorCode;
  ++seenCount;
}
std::vector<std::uint32_t> Seen() {
  return std::vector<std::uint32_t>(seenCodes, seenCodes + seenCount);
}

// A host that keeps a copy of every event, as hosts do: its copies need memory.
std::vector<JobMessageEvent> copies;
void Copying(EventManagement::Event* event) {
  copies.push_back(*static_cast<JobMessageEvent*>(event));
}

// True when another thread can take the plug-in lock: it delivers one event to the handler.
bool LockIsFree() {
  const int before = seenCount;
  std::thread([] { Plugin::MessageTrace(2, 0, 999, HOLLIN_WIDE("probe")); }).join();
  return seenCount == before + 1 && seenCodes[before] == 999;
}

const Hollin::TraceParameter kParameters[] = {
    {"number", Hollin::kTraceUInt32, 0, {}, 0},
    {"text", Hollin::kTraceWideText, 0, {}, 0},
    {"real", Hollin::kTraceDouble, 0, {}, 0},
};

std::vector<Hollin::TraceParameter> Parameters() {
  std::vector<Hollin::TraceParameter> parameters(std::begin(kParameters), std::end(kParameters));
  parameters[0].value.uint32 = 42;
  parameters[1].value.wide = HOLLIN_WIDE("a parameter text long enough to need memory of its own");
  parameters[2].value.real = 1.5;
  return parameters;
}

Error ChainOfThree() {
  Error first(1, 0x00010002, HOLLIN_WIDE("the first error's message, long enough for the heap"));
  Error second =
      Common::MakePathError(2, 0x00140FA1, HOLLIN_WIDE("C:\\a\\path\\of\\some\\length.dll"));
  Common::SetReason(second, Common::MakeWindowsError(5));
  Common::SetReason(first, second);
  return first;
}

// How lack of memory may leave a trace or a packet: as the allocation failure itself, or as the
// serializer's error for a packet node it could not make.
void ExpectMemoryFailure(const Attempt& attempt) {
  if (attempt.outcome == Outcome::kError) {
    EXPECT_EQ(attempt.errorCode, kSerializerNoMemory);
  } else {
    EXPECT_EQ(attempt.outcome, Outcome::kBadAlloc);
  }
}

// The three trace callbacks, each with the code it is given, and the heap allocations one trace
// may make: the event's message and packed data, and for an error one more, the string that
// each record's GetMessage writes into. The tree and text of the packet, the rendered text and
// the long text are built in place.
struct TraceCase {
  const char* name;
  std::function<void(std::uint32_t code)> trace;
  long mostAllocations;
};

std::vector<TraceCase> TraceCases(const std::vector<Hollin::TraceParameter>& parameters,
                                  const Error& error) {
  return {
      {"message",
       [](std::uint32_t code) {
         Plugin::MessageTrace(3, 7, code, HOLLIN_WIDE("a message long enough to need the heap"));
       },
       2},
      {"formatted",
       [&parameters](std::uint32_t code) {
         Plugin::FormattedTrace(4, 7, code,
                                HOLLIN_WIDE("number {number}, text {text}, real {real}"),
                                parameters.data(), static_cast<std::int32_t>(parameters.size()));
       },
       2},
      // Errors made before the failing allocation, one per code used: only the trace may fail.
      {"error",
       [error](std::uint32_t code) {
         static const std::vector<Error> traced = [&error] {
           std::vector<Error> made;
           for (std::uint32_t c : {5u, 0x55u}) {
             made.emplace_back(3, c, HOLLIN_WIDE("traced"));
             Common::SetReason(made.back(), error);
           }
           return made;
         }();
         Plugin::ErrorTrace(5, &traced[code == 5 ? 0 : 1]);
       },
       3},
  };
}

// Whatever a trace makes once, on first use, is made now and not counted as kept.
void WarmUp(const TraceCase& c) {
  Plugin::StartProcessDelivery();
  c.trace(5);
  c.trace(0x55);
  Plugin::StopProcessDelivery();
}

class PluginWithoutMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    Common::MakeSeparatorLine();
    seenCount = 0;
    copies.clear();
  }
  void TearDown() override { Common::ReleaseSeparatorLine(); }
};

// With a handler installed: the event reaches it once, or the allocation failure reaches the
// caller and the handler has seen nothing; the lock is free either way.
TEST_F(PluginWithoutMemory, TraceToTheHandler) {
  const std::vector<Hollin::TraceParameter> parameters = Parameters();
  const Error error = ChainOfThree();
  for (const TraceCase& c : TraceCases(parameters, error)) {
    SCOPED_TRACE(c.name);
    WarmUp(c);
    long allocations = ForEveryFailure(
        [] {
          Plugin::StartProcessDelivery();
          Plugin::ProcessDelivery().SetEventHandler(&Counting);
          seenCount = 0;
        },
        [&c] { c.trace(0x55); },
        [](const Attempt& attempt) {
          if (attempt.outcome == Outcome::kCompleted) {
            EXPECT_EQ(Seen(), std::vector<std::uint32_t>{0x55});
          } else {
            ExpectMemoryFailure(attempt);
            EXPECT_EQ(seenCount, 0);
          }
          EXPECT_TRUE(LockIsFree());
        },
        [] { Plugin::StopProcessDelivery(); });
    // The event's own two are always made, so there were failures to try; more than the case's
    // count means a buffer that is built on the heap again, or grown.
    EXPECT_GE(allocations, 2);
    EXPECT_LE(allocations, c.mostAllocations);
  }
}

// In steady state a trace takes nothing from the heap: its event's buffers are those of an
// earlier trace, kept by the spare sets, so any allocation at all is one too many. A text longer
// than a set keeps is the exception: its buffer is made for each trace, the one allocation.
TEST_F(PluginWithoutMemory, SteadyStateTracesTakeNothingFromTheHeap) {
  if (PluginTest::kUnderAddressSanitizer) GTEST_SKIP() << "no set is spare under AddressSanitizer";
  const std::vector<Hollin::TraceParameter> parameters = Parameters();
  const Error error = ChainOfThree();
  std::vector<TraceCase> cases = TraceCases(parameters, error);
  for (TraceCase& c : cases) c.mostAllocations = 0;
  const Common::WideString longText(Plugin::SpareTraceBuffers::kMostKeptBytes, 'x');
  cases.push_back(
      {"message longer than a set keeps",
       [&longText](std::uint32_t code) { Plugin::MessageTrace(3, 7, code, longText.c_str()); }, 1});
  for (const TraceCase& c : cases) {
    SCOPED_TRACE(c.name);
    WarmUp(c);
    const long allocations = ForEveryFailure(
        [&c] {
          Plugin::StartProcessDelivery();
          Plugin::ProcessDelivery().SetEventHandler(&Counting);
          c.trace(5);
          c.trace(0x55);
          seenCount = 0;
        },
        [&c] { c.trace(0x55); },
        [](const Attempt& attempt) {
          if (attempt.outcome == Outcome::kCompleted) {
            EXPECT_EQ(Seen(), std::vector<std::uint32_t>{0x55});
          } else {
            ExpectMemoryFailure(attempt);
            EXPECT_EQ(seenCount, 0);
          }
          EXPECT_TRUE(LockIsFree());
        },
        [] { Plugin::StopProcessDelivery(); });
    EXPECT_EQ(allocations, c.mostAllocations);
  }
}

// Without a handler the event is queued; the queue is full, so the append must grow it. A
// failure leaves exactly the four events it held, which the next handler then receives.
TEST_F(PluginWithoutMemory, TraceIntoTheQueue) {
  const std::vector<Hollin::TraceParameter> parameters = Parameters();
  const Error error = ChainOfThree();
  for (const TraceCase& c : TraceCases(parameters, error)) {
    SCOPED_TRACE(c.name);
    WarmUp(c);
    ForEveryFailure(
        [] {
          Plugin::StartProcessDelivery();
          // Capacities 1, 2, 3, 4: the fifth append grows the storage.
          for (std::uint32_t code = 1; code <= 4; ++code)
            Plugin::MessageTrace(3, 0, code, HOLLIN_WIDE("m"));
          seenCount = 0;
        },
        [&c] { c.trace(5); },
        [](const Attempt& attempt) {
          if (attempt.outcome != Outcome::kCompleted) ExpectMemoryFailure(attempt);
          Plugin::ProcessDelivery().SetEventHandler(&Counting);
          if (attempt.outcome == Outcome::kCompleted) {
            EXPECT_EQ(Seen(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
          } else {
            EXPECT_EQ(Seen(), (std::vector<std::uint32_t>{1, 2, 3, 4}));
          }
          EXPECT_TRUE(LockIsFree());
        },
        [] { Plugin::StopProcessDelivery(); });
  }
}

// A host handler that copies each event runs out of memory during the flush: the exception
// reaches the caller of SetEventHandler, the handler stays installed, and the whole queue waits
// for the next flush.
TEST_F(PluginWithoutMemory, FlushToAHandlerThatCopies) {
  ForEveryFailure(
      [] {
        Plugin::StartProcessDelivery();
        for (std::uint32_t code = 1; code <= 3; ++code)
          Plugin::MessageTrace(3, 0, code, HOLLIN_WIDE("m"));
        copies.clear();
        copies.reserve(1);  // the growth of the host's own vector is among the failures too
      },
      [] { Plugin::ProcessDelivery().SetEventHandler(&Copying); },
      [](const Attempt& attempt) {
        EXPECT_NE(attempt.outcome, Outcome::kError);
        seenCount = 0;
        Plugin::ProcessDelivery().SetEventHandler(&Counting);
        if (attempt.outcome == Outcome::kCompleted) {
          EXPECT_EQ(copies.size(), 3u);
          EXPECT_EQ(seenCount, 0) << "a completed flush empties the queue";
        } else {
          EXPECT_EQ(Seen(), (std::vector<std::uint32_t>{1, 2, 3}));
        }
        EXPECT_TRUE(LockIsFree());
        copies.clear();
        copies.shrink_to_fit();
      },
      [] { Plugin::StopProcessDelivery(); });
}

// The C interface's traces without memory: a status, never an exception; the event reaches the
// C handler once, or the status says why it did not and the handler has seen nothing.
void CountingC(const hollin_event* event, void* context) {
  hollin_event_view view;
  view.size = sizeof view;
  if (hollin_event_read(event, &view) == HOLLIN_OK)
    static_cast<std::vector<std::uint32_t>*>(context)->push_back(view.code);
}

TEST_F(PluginWithoutMemory, CTracesReturnTheirStatus) {
  const Error error = ChainOfThree();
  hollin_error* const traced = reinterpret_cast<hollin_error*>(error.Record());
  // clang-format off
  const hollin_trace_parameter parameters[] = {
      {"text", HOLLIN_PARAMETER_WIDE_TEXT, 0, {}, 0}, {"number", HOLLIN_PARAMETER_UINT64, 0, {}, 0}};
  const std::vector<std::pair<const char*, std::function<std::int32_t(hollin_error**)>>> traces = {
      {"message", [](hollin_error** e) {
         return hollin_trace_message(3, 7, 0x55, HOLLIN_WIDE("a message long enough to need the heap"), e);
       }},
      {"formatted", [&parameters](hollin_error** e) {
         return hollin_trace_formatted(3, 7, 0x55, HOLLIN_WIDE("copied"), parameters, 2, e);
       }},
      {"error", [traced](hollin_error** e) { return hollin_trace_error(3, traced, e); }},
  };
  // clang-format on
  std::vector<std::uint32_t> seen;
  seen.reserve(8);  // the handler's own records need no memory under the failure
  for (const auto& trace : traces) {
    SCOPED_TRACE(trace.first);
    std::int32_t status = HOLLIN_OK;
    std::uint32_t raisedCode = 0;
    ForEveryFailure(
        [&seen] {
          Plugin::StartProcessDelivery();
          hollin_set_event_handler(&CountingC, &seen);
          seen.clear();
        },
        [&] {
          hollin_error* raised = nullptr;
          status = trace.second(&raised);
          raisedCode = 0;
          if (raised != nullptr) hollin_error_code(raised, &raisedCode);
          hollin_error_release(raised);
        },
        [&](const Attempt& attempt) {
          EXPECT_EQ(attempt.outcome, Outcome::kCompleted) << "an exception crossed the C call";
          if (!attempt.failureHappened) {
            EXPECT_EQ(status, HOLLIN_OK);
          }
          if (status == HOLLIN_OK) {
            EXPECT_EQ(seen.size(), 1u);
          } else {
            if (status == HOLLIN_ERROR) {
              EXPECT_EQ(raisedCode, kSerializerNoMemory);
            } else {
              EXPECT_EQ(status, HOLLIN_OUT_OF_MEMORY);
            }
            EXPECT_TRUE(seen.empty());
          }
          Plugin::ProcessDelivery().SetEventHandler(&Counting);
          EXPECT_TRUE(LockIsFree());
          hollin_set_event_handler(&CountingC, &seen);
          seen.clear();
          EXPECT_EQ(hollin_trace_message(3, 0, 1, HOLLIN_WIDE("after"), nullptr), HOLLIN_OK);
          EXPECT_EQ(seen, std::vector<std::uint32_t>{1}) << "the library is usable again";
        },
        [] { Plugin::StopProcessDelivery(); });
  }
}

// Making an error and taking its texts through the C interface without memory: the status says
// so, and nothing is made or kept.
TEST_F(PluginWithoutMemory, CErrorsReturnTheirStatus) {
  const char* const names[] = {"disk"};
  const hollin_char* const values[] = {HOLLIN_WIDE("E:")};
  hollin_error* made = nullptr;
  ASSERT_EQ(hollin_error_make(0x00050012, HOLLIN_WIDE("full"), nullptr, names, values, 1, &made),
            HOLLIN_OK);
  using Call = std::function<std::int32_t()>;
  hollin_error* result = nullptr;
  hollin_char* text = nullptr;
  size_t length = 0;
  // clang-format off
  const std::vector<std::pair<const char*, Call>> calls = {
      {"make", [&] {
         return hollin_error_make(0x00050012, HOLLIN_WIDE("a message of some length"), made, names,
                                  values, 1, &result);
       }},
      {"message", [&] { return hollin_error_message(made, &text, &length); }},
      {"long text", [&] { return hollin_error_long_text(made, &text, &length); }},
  };
  // clang-format on
  for (const auto& call : calls) {
    SCOPED_TRACE(call.first);
    std::int32_t status = HOLLIN_OK;
    ForEveryFailure([] {}, [&] { status = call.second(); },
                    [&](const Attempt& attempt) {
                      EXPECT_EQ(attempt.outcome, Outcome::kCompleted);
                      EXPECT_EQ(status, attempt.failureHappened ? HOLLIN_OUT_OF_MEMORY : HOLLIN_OK);
                      if (status != HOLLIN_OK) {
                        EXPECT_EQ(result, nullptr);
                        EXPECT_EQ(text, nullptr);
                      }
                    },
                    [&] {
                      hollin_error_release(result);
                      result = nullptr;
                      FreeExtendedErrorText(text);
                      text = nullptr;
                    });
  }
  hollin_error_release(made);
}

// Creating an error never raises: without memory it yields the shared out-of-memory record.
TEST_F(PluginWithoutMemory, CreatingErrors) {
  const Hollin::WideString token(HOLLIN_WIDE("a token held in a string object"));
  // clang-format off
  const std::vector<std::pair<const char*, std::function<Error()>>> creations = {
      {"narrow message", [] { return Error(1, 0x10, "a narrow message"); }},
      {"wide message", [] { return Error(1, 0x10, HOLLIN_WIDE("a wide message")); }},
      {"path, function", [] { return Common::MakePathError(1, 0x10, HOLLIN_WIDE("p"), "f"); }},
      {"token, subtoken", [&token] { return Common::MakeTokenError(1, 0x10, HOLLIN_WIDE("m"), token, "s"); }},
      {"windows", [] { return Common::MakeWindowsError(5); }},
  };
  // clang-format on
  for (const auto& creation : creations) {
    SCOPED_TRACE(creation.first);
    std::uint32_t code = 0;
    ForEveryFailure([] {}, [&] { code = creation.second().code(); },
                    [&](const Attempt& attempt) {
                      EXPECT_EQ(attempt.outcome, Outcome::kCompleted) << "creation raised";
                      EXPECT_EQ(code,
                                attempt.failureHappened ? kOutOfMemory : creation.second().code());
                    },
                    [] {});
  }
}

// Packing gives all the bytes or none; unpacking keeps the entries decoded before the failure.
TEST_F(PluginWithoutMemory, PackingAndUnpacking) {
  const Error error = ChainOfThree();
  std::uint32_t fullLength = 0;
  unsigned char* const full = Common::PackError(error, fullLength);
  ASSERT_NE(full, nullptr);
  const std::vector<unsigned char> expected(full, full + fullLength);
  delete[] full;

  std::vector<unsigned char> packed;
  bool packedNull = false;
  ForEveryFailure([&] { packed.reserve(expected.size()); },
                  [&] {
                    std::uint32_t length = 99;
                    unsigned char* bytes = Common::PackError(error, length);
                    packedNull = bytes == nullptr && length == 0;
                    if (bytes)
                      packed.assign(bytes, bytes + length);  // into the room reserved before
                    delete[] bytes;
                  },
                  [&](const Attempt& attempt) {
                    EXPECT_EQ(attempt.outcome, Outcome::kCompleted) << "packing raised";
                    if (attempt.failureHappened) {
                      EXPECT_TRUE(packedNull) << "packing without memory gives null and length 0";
                    } else {
                      EXPECT_EQ(packed, expected);
                    }
                  },
                  [&] { packed = std::vector<unsigned char>(); });

  const std::vector<std::uint32_t> codes = {0x00010002, 0x00140FA1, 0xFFF0};
  std::vector<std::uint32_t> decoded;
  decoded.reserve(codes.size());
  ForEveryFailure([&] { decoded.clear(); },
                  [&] {
                    const Error unpacked = Common::UnpackError(
                        expected.data(), static_cast<std::uint32_t>(expected.size()));
                    for (Error e = unpacked; !e.IsEmpty() && decoded.size() < codes.size();
                         e = Common::Reason(e))
                      decoded.push_back(e.code());
                  },
                  [&](const Attempt& attempt) {
                    EXPECT_EQ(attempt.outcome, Outcome::kCompleted) << "unpacking raised";
                    ASSERT_LE(decoded.size(), codes.size());
                    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), codes.begin()))
                        << "the entries before the failure, as they were packed";
                    if (!attempt.failureHappened) {
                      EXPECT_EQ(decoded, codes);
                    }
                  },
                  [] {});
}

// A packet is written whole, or the failure leaves as the serializer's no-memory error (a node
// that cannot be made) or as the allocation failure itself.
TEST_F(PluginWithoutMemory, WritingAPacket) {
  using Serialization::MetaInfo;
  const Error error = ChainOfThree();
  const auto write = [&error](std::uint32_t format) {
    Serialization::XMLPacketSerializer serializer(format);
    serializer.BeginObject(MetaInfo("Outer"));
    serializer.WriteUInt32(MetaInfo("Number"), 7u);
    serializer.WriteWString(MetaInfo("Text"), HOLLIN_WIDE("a text of some length <&>"));
    serializer.BeginObject(MetaInfo("Inner"));
    serializer.WriteDouble(MetaInfo("Real"), 1.5);
    serializer.WriteError(MetaInfo("Error"), error);
    serializer.EndObject(MetaInfo("Inner"));
    serializer.EndObject(MetaInfo("Outer"));
    return serializer.GetPacket();
  };
  for (std::uint32_t format : {0u, static_cast<std::uint32_t>(Serialization::kBinaryXml)}) {
    SCOPED_TRACE(format);
    const std::vector<unsigned char> expected = write(format);
    std::vector<unsigned char> written;
    ForEveryFailure([&] { written.clear(); }, [&] { written = write(format); },
                    [&](const Attempt& attempt) {
                      if (attempt.outcome != Outcome::kCompleted) {
                        ExpectMemoryFailure(attempt);
                      } else {
                        EXPECT_EQ(std::string(written.begin(), written.end()),
                                  std::string(expected.begin(), expected.end()))
                            << "a packet written despite a failure";
                      }
                    },
                    [&] { written = std::vector<unsigned char>(); });
  }
  std::vector<unsigned char> packed;
  JobManagement::PackJobMessageData({5, 18}, packed);
  const std::vector<unsigned char> expectedIdentity = packed;
  std::vector<unsigned char> identity;
  ForEveryFailure([&] { identity.clear(); },
                  [&] {
                    JobManagement::PackJobMessageData({5, 18}, identity);
                  },
                  [&](const Attempt& attempt) {
                    if (attempt.outcome != Outcome::kCompleted) {
                      ExpectMemoryFailure(attempt);
                    } else {
                      EXPECT_EQ(identity, expectedIdentity)
                          << "an identity packed despite a failure";
                    }
                  },
                  [&] { identity = std::vector<unsigned char>(); });
}

// The long text is built whole or not at all.
TEST_F(PluginWithoutMemory, BuildingALongText) {
  const Error error = ChainOfThree();
  const Common::WideString expected = Common::BuildLongErrorText(error);
  Common::WideString built;
  ForEveryFailure([&] { built.clear(); }, [&] { built = Common::BuildLongErrorText(error); },
                  [&](const Attempt& attempt) {
                    EXPECT_NE(attempt.outcome, Outcome::kError);
                    if (attempt.outcome == Outcome::kCompleted) {
                      EXPECT_TRUE(built == expected) << "a long text built despite a failure";
                    }
                  },
                  [&] { Common::WideString().swap(built); });
}

}  // namespace
