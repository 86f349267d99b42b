// Windows: the comparison host: the same events read through the C interface (by the C99 half
// in c_host_reader_win.c) and through the C++ record, the C and C++ handlers in the one slot, every
// status a C caller can get, and errors made, read and rendered through the C calls against
// what the C++ interface gives for the same errors. Links hollin.dll's import library.

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "c_host_reader_win.h"
#include "hollin/hollin.h"
#include "hollin/host.h"

namespace {

using JobManagement::JobMessageEvent;

// Null until KeepCallbacks has run. The tests call these three as the C++ counterparts of the C
// trace calls.
Hollin::MessageTrace messageTrace = nullptr;
Hollin::FormattedTrace formattedTrace = nullptr;
Hollin::ErrorTrace errorTrace = nullptr;

// RegisterTraces hands the trace callbacks to this function, which stores them for the whole
// suite. The six host arguments are part of the required signature and are not used.
std::intptr_t KeepCallbacks(Hollin::MessageTrace message, Hollin::FormattedTrace formatted,
                            Hollin::ErrorTrace error, Hollin::HostArgument, Hollin::HostArgument,
                            Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument,
                            Hollin::HostArgument) {
  messageTrace = message;
  formattedTrace = formatted;
  errorTrace = error;
  return 0;
}

// The C++ interface's reading of the same events the C half reads.
std::vector<JobMessageEvent> cxxRecords;
// Each reading owns the heap copies made by the C half. Clearing the vector does not free them, so
// TearDown passes each one to c_host_free_event first.
std::vector<c_host_event> cReadings;

// Goes from the C pointer to the event base and then down to the record type, so that the second
// cast can adjust the address if the base is not at offset 0. The record is copied because the
// test looks at it after the handler has returned.
void KeepCxxRecord(const hollin_event* event, void*) {
  cxxRecords.push_back(
      *static_cast<const JobMessageEvent*>(reinterpret_cast<const EventManagement::Event*>(event)));
}

// A C++ handler that reads each event both ways.
void ReadBothWays(EventManagement::Event* event) {
  // Both vectors grow by one for each event, so the same index in each means the same event.
  cxxRecords.push_back(*static_cast<JobMessageEvent*>(event));
  c_host_event reading;
  c_host_read_event(reinterpret_cast<const hollin_event*>(event), &reading);
  // A plain struct copy passes the pointers on to the vector; the local reading must not be freed
  // here.
  cReadings.push_back(reading);
}

// Builds from the given length, not up to a terminator, so a wrong length shows up as a different
// string.
std::wstring Text(const hollin_char* text, size_t length) { return std::wstring(text, length); }

// The first check is an ASSERT because a failed read leaves the copies NULL, and the checks below
// would use them. It leaves this function, while the calling test goes on.
void ExpectSameEvent(const c_host_event& c, const JobMessageEvent& cxx) {
  ASSERT_EQ(c.read_status, HOLLIN_OK);
  EXPECT_EQ(c.view.size, sizeof(hollin_event_view));
  EXPECT_EQ(c.view.record_version, cxx.recordVersion);
  EXPECT_EQ(c.view.type_group, cxx.typeGroup);
  EXPECT_EQ(c.view.type_code, cxx.typeCode);
  EXPECT_EQ(c.view.level, cxx.level);
  EXPECT_EQ(c.view.module, cxx.data.Module);
  EXPECT_EQ(c.view.code, cxx.data.ErrorCode);
  // The ids are compared as raw bytes, since the C view and the C++ record declare them with
  // different types.
  EXPECT_EQ(std::memcmp(c.view.id, &cxx.id, sizeof c.view.id), 0);
  EXPECT_EQ(std::memcmp(c.view.aux_id1, cxx.auxId1, sizeof c.view.aux_id1), 0);
  EXPECT_EQ(std::memcmp(c.view.aux_id2, cxx.auxId2, sizeof c.view.aux_id2), 0);
  EXPECT_EQ(c.view.time_stamp, cxx.timeStamp);
  EXPECT_EQ(Text(c.message, c.view.message_length), cxx.message);
  EXPECT_TRUE(c.message_terminated);
  // An empty block works too: copy_bytes still gives a pointer for size 0, and the range from it
  // to itself makes an empty vector.
  EXPECT_EQ(std::vector<unsigned char>(c.packed_data, c.packed_data + c.view.packed_data_length),
            cxx.packedData);
  EXPECT_EQ(c.view.property_count, cxx.properties.size());
}

// A made error, owned by the test.
struct MadeError {
  // Holds one reference, which the destructor gives back. Pass this struct by reference, because a
  // copy would release the same reference a second time.
  hollin_error* error = nullptr;
  ~MadeError() { hollin_error_release(error); }
};

// Also takes a null error, for which the call succeeds with an empty text. The terminator is
// checked and the text copied before the buffer is freed.
std::wstring LongText(const hollin_error* error) {
  hollin_char* text = nullptr;
  size_t length = 0;
  EXPECT_EQ(hollin_error_long_text(error, &text, &length), HOLLIN_OK);
  const std::wstring copy = text ? Text(text, length) : std::wstring();
  if (text) {
    EXPECT_EQ(text[length], 0);
  }
  FreeExtendedErrorText(text);
  return copy;
}

std::wstring CxxLongText(const Common::Error& error) {
  // The text belongs to the caller and is freed by the same function that frees the texts of the C
  // calls.
  wchar_t* text = GetLongErrorText(&error);
  const std::wstring copy = text;
  FreeExtendedErrorText(text);
  return copy;
}

// A "disk full" error with a reason and two parameters, made through the C interface.
void MakeDiskFull(MadeError& made) {
  // This reference ends with the function. The reason lives on because the error made from it
  // holds a reference of its own.
  MadeError reason;
  ASSERT_EQ(hollin_error_make(0x00050001, L"the disk went away", nullptr, nullptr, nullptr, 0,
                              &reason.error),
            HOLLIN_OK);
  // Names and values are paired by index, so disk goes with E: and free with 0 bytes; the count of
  // 2 covers both arrays.
  const char* const names[] = {"disk", "free"};
  const hollin_char* const values[] = {L"E:", L"0 bytes"};
  ASSERT_EQ(hollin_error_make(0x00050012, L"the backup disk is full", reason.error, names, values,
                              2, &made.error),
            HOLLIN_OK);
}

// Each test starts with an empty log and empty vectors and ends with the handler slot empty. A
// test that traces without a handler relies on this, since its events must wait instead of
// reaching a handler of the test before.
class CInterfaceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTraces(&KeepCallbacks); }
  void SetUp() override {
    // This resets the log's callback and codes too, so a test sets them in its own body.
    c_host_clear_log(&log_);
    cxxRecords.clear();
    cReadings.clear();
  }
  void TearDown() override {
    // The handler goes first: its context may be this fixture's log, which is freed next and then
    // destroyed with the fixture.
    SetEventHandler(nullptr);
    c_host_clear_log(&log_);
    for (c_host_event& reading : cReadings) c_host_free_event(&reading);
    cReadings.clear();
  }
  // The C handler reads every event, and the C++ side keeps its record of the same event.
  void InstallComparingCHandler() {
    // Set before the handler is installed, because installing it delivers any pending events at
    // once and those need the C++ record as well.
    log_.also = &KeepCxxRecord;
    ASSERT_EQ(hollin_set_event_handler(&c_host_log_event, &log_), HOLLIN_OK);
  }
  // Gives the codes in order of delivery, which lets a test check order and count in one
  // comparison.
  std::vector<std::uint32_t> LoggedCodes(const c_host_log& log) const {
    std::vector<std::uint32_t> codes;
    for (size_t i = 0; i < log.count; ++i) codes.push_back(log.events[i].view.code);
    return codes;
  }

  // The braces zero the log. SetUp clears it before first use, and that walks the entries up to
  // the count, so the count must already be 0.
  c_host_log log_{};
};

// The three kinds of trace, each once, through the C calls.
void TraceEachKindThroughC() {
  // The three events carry codes 100, 200 and 0x12 in this order; the last comes from the error
  // code and not from an argument.
  ASSERT_EQ(hollin_trace_message(HOLLIN_LEVEL_ERROR, 1, 100, L"a message \u0416", nullptr),
            HOLLIN_OK);
  ASSERT_EQ(c_host_trace_every_kind(2, 200, nullptr), HOLLIN_OK);
  MadeError made;
  MakeDiskFull(made);
  ASSERT_EQ(hollin_trace_error(HOLLIN_LEVEL_CRITICAL, made.error, nullptr), HOLLIN_OK);
}

TEST_F(CInterfaceTest, CHandlerReadsEveryFieldAsTheCxxRecordHoldsIt) {
  InstallComparingCHandler();
  TraceEachKindThroughC();
  // Both counts are asserted before the loop, which indexes both containers.
  ASSERT_EQ(log_.count, 3u);
  ASSERT_EQ(cxxRecords.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    ExpectSameEvent(log_.events[i], cxxRecords[i]);
    // Even the formatted trace has no properties: its parameters become part of the message text.
    EXPECT_EQ(log_.events[i].view.property_count, 0u);
  }
  EXPECT_EQ(Text(log_.events[0].message, log_.events[0].view.message_length), L"a message \u0416");
  // The error code 0x00050012 is split for the event: the upper 16 bits give module 5 and the
  // lower 16 bits give code 0x12.
  EXPECT_EQ(log_.events[2].view.module, 5u);
  EXPECT_EQ(log_.events[2].view.code, 0x12u);
  EXPECT_EQ(log_.events[2].view.level, 5u);
  // The three comparisons cover every pair, so no two of the events share an id.
  EXPECT_NE(std::memcmp(log_.events[0].view.id, log_.events[1].view.id, 16), 0);
  EXPECT_NE(std::memcmp(log_.events[1].view.id, log_.events[2].view.id, 16), 0);
  EXPECT_NE(std::memcmp(log_.events[0].view.id, log_.events[2].view.id, 16), 0);
}

TEST_F(CInterfaceTest, CReaderSeesTheEventsOfACxxHandlerAsTheRecordHoldsThem) {
  SetEventHandler(&ReadBothWays);
  TraceEachKindThroughC();
  // A fourth event made by the C++ callback shows that the C reader does not depend on which
  // interface made the trace.
  messageTrace(2, 9, 900, L"through the C++ callback");
  ASSERT_EQ(cReadings.size(), 4u);
  for (size_t i = 0; i < cReadings.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    ExpectSameEvent(cReadings[i], cxxRecords[i]);
  }
}

// The same inputs through the C and the C++ calls make the same messages.
TEST_F(CInterfaceTest, EachTraceKindGivesTheMessageOfItsCxxCallback) {
  SetEventHandler(&ReadBothWays);
  // The C half supplies the first record; the array below repeats its values by hand. A change to
  // c_host_trace_every_kind has to be made here as well.
  ASSERT_EQ(c_host_trace_every_kind(2, 200, nullptr), HOLLIN_OK);
  const wchar_t wide[] = L"wide \u00e9";
  Hollin::TraceParameter parameters[11] = {};
  const char* names[] = {"int32",  "uint32", "float",   "double", "wide",   "int64",
                         "uint64", "narrow", "boolean", nullptr,  "unknown"};
  // Runs parallel to the names: index 9 is the parameter without a name, and index 10 has the
  // unknown kind 99.
  const std::uint32_t kinds[] = {Hollin::kTraceInt32,
                                 Hollin::kTraceUInt32,
                                 Hollin::kTraceFloat,
                                 Hollin::kTraceDouble,
                                 Hollin::kTraceWideText,
                                 Hollin::kTraceInt64,
                                 Hollin::kTraceUInt64,
                                 Hollin::kTraceNarrowText,
                                 Hollin::kTraceBoolean,
                                 Hollin::kTraceUInt32,
                                 99};
  for (int i = 0; i < 11; ++i) {
    parameters[i].name = names[i];
    parameters[i].kind = kinds[i];
  }
  // The union member has to fit the kind at the same index. Float and double both use the real
  // member.
  parameters[0].value.int32 = -7;
  parameters[1].value.uint32 = 4000000000u;
  parameters[2].value.real = 2.0 / 3;
  parameters[3].value.real = 1234567;
  parameters[4].value.wide = wide;
  parameters[5].value.int64 = -9000000000LL;
  parameters[6].value.uint64 = 18446744073709551615ULL;
  parameters[7].value.narrow = "narrow \xe9";
  parameters[8].value.boolean = 1;
  parameters[9].value.uint32 = 5;
  parameters[10].value.uint64 = 1;
  formattedTrace(3, 2, 200, L"every kind", parameters, 11);

  MadeError made;
  MakeDiskFull(made);
  ASSERT_EQ(hollin_trace_error(4, made.error, nullptr), HOLLIN_OK);
  // Wraps the same record that the C call just traced, so any difference in the messages comes
  // from the interface and not from the error.
  const Common::Error handle(reinterpret_cast<Common::ErrorRecord*>(made.error));
  errorTrace(4, &handle);
  // A null error is traced as well, and both interfaces have to accept it.
  ASSERT_EQ(hollin_trace_error(4, nullptr, nullptr), HOLLIN_OK);
  errorTrace(4, nullptr);

  // The records come in pairs, the C call first and the C++ callback second: 0 and 1 are the
  // formatted trace, 2 and 3 the error, 4 and 5 the null error.
  ASSERT_EQ(cxxRecords.size(), 6u);
  const std::wstring& formatted = cxxRecords[0].message;
  EXPECT_EQ(formatted, cxxRecords[1].message);
  // The equality above would also hold if both were wrong in the same way, so the text itself is
  // checked. Real numbers show six significant digits, so 2.0/3 gives 0.666667 and 1234567 gives
  // 1.23457e+006 with a three-digit exponent. The unknown kind keeps its name with an empty value.
  for (const wchar_t* part :
       {L"every kind; int32=\"-7\", uint32=\"4000000000\", float=\"0.666667\"",
        L"double=\"1.23457e+006\", wide=\"wide \u00e9\", int64=\"-9000000000\"",
        L"uint64=\"18446744073709551615\", narrow=\"narrow \u00e9\", boolean=\"1\"",
        L"unknown=\"\""})
    EXPECT_NE(formatted.find(part), std::wstring::npos)
        << "missing " << testing::PrintToString(part);
  EXPECT_EQ(cxxRecords[2].message, cxxRecords[3].message);
  EXPECT_EQ(cxxRecords[2].message, CxxLongText(handle));
  EXPECT_EQ(cxxRecords[4].message, cxxRecords[5].message);
  // With no error to take a code from, module and code are both 0.
  EXPECT_EQ(cxxRecords[4].data.Module, 0u);
  EXPECT_EQ(cxxRecords[4].data.ErrorCode, 0u);
}

TEST_F(CInterfaceTest, PendingEventsAreFlushedToTheCHandlerOldestFirst) {
  TraceEachKindThroughC();
  // No handler is installed yet, so the three events are waiting.
  EXPECT_EQ(log_.count, 0u);
  InstallComparingCHandler();
  // The flush has finished by the time the install call returns, so the log can be checked without
  // a further trace.
  EXPECT_EQ(LoggedCodes(log_), (std::vector<std::uint32_t>{100, 200, 0x12}));
  ASSERT_EQ(cxxRecords.size(), 3u);
  for (size_t i = 0; i < 3; ++i) ExpectSameEvent(log_.events[i], cxxRecords[i]);
}

TEST_F(CInterfaceTest, CHandlerTracingInsideItsCallGetsTheNestedEventAtOnce) {
  // Code 5 makes the C handler trace 1005 while it is still handling 5.
  log_.nest_on_code = 5;
  InstallComparingCHandler();
  ASSERT_EQ(hollin_trace_message(3, 1, 5, L"outer", nullptr), HOLLIN_OK);
  ASSERT_EQ(hollin_trace_message(3, 1, 6, L"after", nullptr), HOLLIN_OK);
  // 1005 stands between 5 and 6, so it was delivered during the outer call and not held back until
  // a later trace.
  EXPECT_EQ(LoggedCodes(log_), (std::vector<std::uint32_t>{5, 1005, 6}));
  EXPECT_EQ(Text(log_.events[1].message, log_.events[1].view.message_length), L"nested");
}

// A C handler replaced from inside the flush of pending events keeps them all; the new handler,
// with its own context, takes the traces after the flush.
TEST_F(CInterfaceTest, ReplacingTheCHandlerDuringAFlushTakesEffectAfterIt) {
  // This log lives on the stack, so the handler that uses it must be removed before the test
  // returns.
  c_host_log next{};
  // The middle one of the three pending events does the replacing, which leaves event 3 to show
  // who receives the rest of the flush.
  log_.replace_on_code = 2;
  log_.replacement = &c_host_log_event;
  log_.replacement_context = &next;
  for (std::uint32_t code : {1u, 2u, 3u})
    ASSERT_EQ(hollin_trace_message(3, 0, code, L"p", nullptr), HOLLIN_OK);
  // The flush happens inside this call. Event 2 installs the new handler, yet event 3 still goes
  // to the old log; the trace of 4 below is the first one for the new log.
  ASSERT_EQ(hollin_set_event_handler(&c_host_log_event, &log_), HOLLIN_OK);
  ASSERT_EQ(hollin_trace_message(3, 0, 4, L"after", nullptr), HOLLIN_OK);
  EXPECT_EQ(LoggedCodes(log_), (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(LoggedCodes(next), (std::vector<std::uint32_t>{4}));
  // TearDown knows nothing of the second log, so the slot is emptied and the log freed here, in
  // that order.
  SetEventHandler(nullptr);
  c_host_clear_log(&next);
}

std::vector<std::uint32_t> cxxCodes;
void RecordCxxCode(EventManagement::Event* event) {
  cxxCodes.push_back(static_cast<JobMessageEvent*>(event)->data.ErrorCode);
}

// One slot: each kind of handler replaces the other, and null from either side empties it.
TEST_F(CInterfaceTest, CAndCxxHandlersReplaceEachOtherInTheOneSlot) {
  // The fixture does not clear this vector, so the test does it before its first trace.
  cxxCodes.clear();
  SetEventHandler(&RecordCxxCode);
  ASSERT_EQ(hollin_trace_message(3, 0, 1, L"to C++", nullptr), HOLLIN_OK);
  ASSERT_EQ(hollin_set_event_handler(&c_host_log_event, &log_), HOLLIN_OK);
  // Each trace goes through the other interface than the handler's own, so the shared slot is
  // tested in both directions.
  messageTrace(3, 0, 2, L"to C");
  SetEventHandler(&RecordCxxCode);
  ASSERT_EQ(hollin_trace_message(3, 0, 3, L"to C++ again", nullptr), HOLLIN_OK);
  // Emptying the slot does not discard later events: 4 reaches neither list until the C handler is
  // installed again, which adds it after 2.
  ASSERT_EQ(hollin_set_event_handler(nullptr, nullptr), HOLLIN_OK);
  messageTrace(3, 0, 4, L"pending");
  EXPECT_EQ(cxxCodes, (std::vector<std::uint32_t>{1, 3}));
  EXPECT_EQ(LoggedCodes(log_), (std::vector<std::uint32_t>{2}));
  ASSERT_EQ(hollin_set_event_handler(&c_host_log_event, &log_), HOLLIN_OK);
  EXPECT_EQ(LoggedCodes(log_), (std::vector<std::uint32_t>{2, 4})) << "null kept it pending";
}

TEST_F(CInterfaceTest, NullTextIsAnInvalidArgumentAndDeliversNothing) {
  ASSERT_EQ(hollin_set_event_handler(&c_host_log_event, &log_), HOLLIN_OK);
  // Starts as a non-null pattern, so the null found afterwards proves that the call wrote to it
  // even though it failed.
  hollin_error* error = reinterpret_cast<hollin_error*>(0xDEADBEEF);
  EXPECT_EQ(hollin_trace_message(3, 1, 1, nullptr, &error), HOLLIN_INVALID_ARGUMENT);
  EXPECT_EQ(error, nullptr);
  const hollin_trace_parameter parameter = {"n", HOLLIN_PARAMETER_UINT32, 0, {}, 0};
  EXPECT_EQ(hollin_trace_formatted(3, 1, 2, nullptr, &parameter, 1, nullptr),
            HOLLIN_INVALID_ARGUMENT);
  // The text is checked before the level is: an ignored level with null text still gives the
  // invalid argument status.
  EXPECT_EQ(hollin_trace_formatted(HOLLIN_LEVEL_IGNORED, 1, 3, nullptr, nullptr, 0, nullptr),
            HOLLIN_INVALID_ARGUMENT);
  EXPECT_EQ(log_.count, 0u);
  EXPECT_EQ(hollin_trace_message(3, 1, 4, L"still usable", nullptr), HOLLIN_OK);
  EXPECT_EQ(LoggedCodes(log_), (std::vector<std::uint32_t>{4}));
}

// What a C++ handler throws, seen through each C trace.
int throwing = 0;
// Borrowed from the test, which keeps the reference; the handler wraps it in a handle each time it
// throws.
hollin_error* thrownError = nullptr;
void ThrowingHandler(EventManagement::Event*) {
  // Covers a standard exception, a value that is no exception class, a failed allocation and, for
  // any other number, the library's own error type.
  switch (throwing) {
    case 0: throw std::runtime_error("handler failed");
    case 1: throw 42;
    case 2: throw std::bad_alloc();
    default: throw Common::Error(reinterpret_cast<Common::ErrorRecord*>(thrownError));
  }
}

TEST_F(CInterfaceTest, ACxxHandlersExceptionComesBackAsItsStatus) {
  MadeError made;
  MakeDiskFull(made);
  thrownError = made.error;
  struct Case {
    const char* name;
    int thrown;
    std::int32_t status;
  };
  // The first two share a status, since the C side has no way to describe them. Only the
  // Common::Error case also hands an error object back.
  const Case cases[] = {{"std::runtime_error", 0, HOLLIN_HANDLER_THREW},
                        {"an int", 1, HOLLIN_HANDLER_THREW},
                        {"std::bad_alloc", 2, HOLLIN_OUT_OF_MEMORY},
                        {"Common::Error", 3, HOLLIN_ERROR}};
  using Trace = std::int32_t (*)(hollin_error**);
  // The lambdas capture nothing, as they must to convert to plain function pointers; that is why
  // the error is read from a global.
  const Trace traces[] = {
      [](hollin_error** error) { return hollin_trace_message(3, 1, 1, L"m", error); },
      [](hollin_error** error) { return c_host_trace_every_kind(1, 2, error); },
      [](hollin_error** error) { return hollin_trace_error(3, thrownError, error); }};
  for (const Case& c : cases) {
    for (const Trace trace : traces) {
      SCOPED_TRACE(c.name);
      throwing = c.thrown;
      // Installed again in each round, because the end of the round before put the C handler in
      // the slot.
      SetEventHandler(&ThrowingHandler);
      hollin_error* error = nullptr;
      EXPECT_EQ(trace(&error), c.status);
      if (c.status == HOLLIN_ERROR) {
        // The pointers are the same, so the caller gets the thrown error itself and not a copy.
        // The release below gives back the reference that came with it; for the other statuses it
        // receives null.
        EXPECT_EQ(error, made.error) << "the thrown error, with a reference for the caller";
        uint32_t code = 0;
        EXPECT_EQ(hollin_error_code(error, &code), HOLLIN_OK);
        EXPECT_EQ(code, 0x00050012u);
      } else {
        EXPECT_EQ(error, nullptr);
      }
      hollin_error_release(error);
      // Still usable: the lock is free and the next trace is delivered.
      ASSERT_EQ(hollin_set_event_handler(&c_host_log_event, &log_), HOLLIN_OK);
      // The log is not cleared between rounds, so the check is for one more entry. The 4 cases
      // with 3 traces add 12 in total, well under the log's 64.
      const size_t before = log_.count;
      EXPECT_EQ(hollin_trace_message(3, 1, 7, L"after", nullptr), HOLLIN_OK);
      EXPECT_EQ(log_.count, before + 1);
    }
  }
}

// A host record of the C++ interface with the same content as MakeDiskFull's error.
struct HostRecord {
  // The header has to stay the first member: the functions below turn a pointer to it into a
  // pointer to the whole record by a plain cast.
  Common::ErrorRecord header;
  std::wstring message;
  std::vector<std::string> names;
  std::vector<std::wstring> values;
  std::string nameList;
};
const HostRecord& HostOf(const Common::ErrorRecord* record) {
  return *reinterpret_cast<const HostRecord*>(record);
}
// Deletes through the full type, so the strings and vectors are destroyed along with the header.
void DestroyHost(Common::ErrorRecord* record) { delete reinterpret_cast<HostRecord*>(record); }
Common::ErrorRecord* CloneHost(const Common::ErrorRecord*) { return nullptr; }
void MessageOfHost(const Common::ErrorRecord* record, std::wstring& out) {
  out = HostOf(record).message;
}
// This record stores its values as wide text, so the number and narrow lookups have nothing to
// give for any name.
std::uint64_t NoNumber(const Common::ErrorRecord*, const char*) { return 0; }
const char* NoNarrow(const Common::ErrorRecord*, const char*) { return nullptr; }
const wchar_t* WideOfHost(const Common::ErrorRecord* record, const char* name) {
  const HostRecord& host = HostOf(record);
  // Returns a pointer into the record, valid as long as the record lives. With a repeated name the
  // first one wins, and an unknown name gives null.
  for (size_t i = 0; i < host.names.size(); ++i)
    if (host.names[i] == name) return host.values[i].c_str();
  return nullptr;
}
const char* NamesOfHost(const Common::ErrorRecord* record) {
  // The names as one comma-separated text, such as disk,free. It is stored separately from the
  // names vector, so whoever makes the record keeps the two in step.
  return HostOf(record).nameList.c_str();
}
// The entries are matched by position, so their order must follow the members of ErrorKind.
const Common::ErrorKind kHostKind = {&DestroyHost, &CloneHost,  &MessageOfHost, &NoNumber,
                                     &NoNarrow,    &WideOfHost, &NamesOfHost};

// The new record starts with a reference count of 0 and no reason; the caller sets up both before
// use.
Common::ErrorRecord* NewHostRecord(std::uint32_t code, const wchar_t* message,
                                   std::vector<std::string> names, std::vector<std::wstring> values,
                                   std::string nameList) {
  return &(new HostRecord{{{0}, code, nullptr, &kHostKind, 0}, message, names, values, nameList})
              ->header;
}

TEST_F(CInterfaceTest, MadeErrorReadsAndRendersLikeAHostRecordOfTheSameContent) {
  MadeError made;
  MakeDiskFull(made);
  // The host's chain: the same errors, the reason held by its reason link.
  Common::ErrorRecord* reason = NewHostRecord(0x00050001, L"the disk went away", {}, {}, "");
  // Counts the link from the first record. That link is assigned below as a bare pointer, which
  // adds no reference by itself.
  reason->refCount = 1;
  Common::ErrorRecord* first = NewHostRecord(0x00050012, L"the backup disk is full",
                                             {"disk", "free"}, {L"E:", L"0 bytes"}, "disk,free");
  first->reason = reason;
  const Common::Error host(first);

  const std::wstring longText = LongText(made.error);
  // One text comes from the C call on the made error, the other from the C++ call on the host's
  // record, so the two kinds of record must render alike. The searches that follow make sure that
  // both parameters and the reason really appear.
  EXPECT_EQ(longText, CxxLongText(host));
  EXPECT_NE(longText.find(L"E:"), std::wstring::npos);
  EXPECT_NE(longText.find(L"0 bytes"), std::wstring::npos);
  EXPECT_NE(longText.find(L"the disk went away"), std::wstring::npos);
  // The same made error is now read through a C++ handle, which separates a difference between the
  // calls from one between the records.
  EXPECT_EQ(longText,
            CxxLongText(Common::Error(reinterpret_cast<Common::ErrorRecord*>(made.error))));

  uint32_t code = 0;
  EXPECT_EQ(hollin_error_code(made.error, &code), HOLLIN_OK);
  EXPECT_EQ(code, 0x00050012u);
  hollin_char* message = nullptr;
  size_t length = 0;
  ASSERT_EQ(hollin_error_message(made.error, &message, &length), HOLLIN_OK);
  EXPECT_EQ(Text(message, length), L"the backup disk is full");
  EXPECT_EQ(message[length], 0);
  FreeExtendedErrorText(message);

  MadeError cause;
  // The reason comes with a reference of its own, which the MadeError gives back.
  ASSERT_EQ(hollin_error_reason(made.error, &cause.error), HOLLIN_OK);
  ASSERT_NE(cause.error, nullptr);
  EXPECT_EQ(hollin_error_code(cause.error, &code), HOLLIN_OK);
  EXPECT_EQ(code, 0x00050001u);
  MadeError none;
  // The end of the chain is not a failure: the call returns OK with a null reason.
  ASSERT_EQ(hollin_error_reason(cause.error, &none.error), HOLLIN_OK);
  EXPECT_EQ(none.error, nullptr);
}

// The made error belongs to its references: the C++ handle and the C references share one
// count, and the record's reason lives as long as the error that holds it.
TEST_F(CInterfaceTest, MadeErrorLivesAsLongAsItsReferences) {
  MadeError reason;
  ASSERT_EQ(hollin_error_make(0x00050001, L"cause", nullptr, nullptr, nullptr, 0, &reason.error),
            HOLLIN_OK);
  hollin_error* made = nullptr;
  ASSERT_EQ(hollin_error_make(0x00050002, L"effect", reason.error, nullptr, nullptr, 0, &made),
            HOLLIN_OK);
  // A hollin_error pointer is the address of the C++ record itself, which lets the test read the
  // counts directly.
  const auto* record = reinterpret_cast<const Common::ErrorRecord*>(made);
  const auto* reasonRecord = reinterpret_cast<const Common::ErrorRecord*>(reason.error);
  EXPECT_EQ(record->refCount.load(), 1u);
  EXPECT_EQ(reasonRecord->refCount.load(), 2u) << "the caller's and the reason link's";
  hollin_error_add_ref(made);
  EXPECT_EQ(record->refCount.load(), 2u);
  // The count goes from 2 to 1 and then to 0, which destroys the record. From here on only the
  // reason's record may be read, and the test still holds a reference to that one.
  hollin_error_release(made);
  hollin_error_release(made);
  EXPECT_EQ(reasonRecord->refCount.load(), 1u) << "the last release let go of the reason";
  // Null is accepted by both calls, which MadeError relies on when it was never filled.
  hollin_error_add_ref(nullptr);
  hollin_error_release(nullptr);
}

TEST_F(CInterfaceTest, ErrorCallsRefuseInvalidArguments) {
  // The arrays are laid out so that a case can start further in: names + 1 begins at the name with
  // a comma, names + 2 at the empty name, and values + 2 at the null value.
  const char* const names[] = {"good", "bad,name", ""};
  const hollin_char* const values[] = {L"1", L"2", nullptr};
  struct Case {
    const char* name;
    std::uint32_t code;
    const hollin_char* message;
    const char* const* names;
    const hollin_char* const* values;
    size_t count;
  };
  // Each case breaks one rule and keeps the other arguments valid, so the refusal can be put down
  // to that rule.
  const Case cases[] = {
      {"code 0", 0, L"m", nullptr, nullptr, 0},
      {"null message", 1, nullptr, nullptr, nullptr, 0},
      {"null names", 1, L"m", nullptr, values, 1},
      {"null values", 1, L"m", names, nullptr, 1},
      {"a comma in a name", 1, L"m", names + 1, values + 1, 1},
      {"an empty name", 1, L"m", names + 2, values, 1},
      {"a null value", 1, L"m", names, values + 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A non-null start value shows that a refused call sets the result to null instead of leaving
    // it alone.
    hollin_error* made = reinterpret_cast<hollin_error*>(0xDEADBEEF);
    EXPECT_EQ(hollin_error_make(c.code, c.message, nullptr, c.names, c.values, c.count, &made),
              HOLLIN_INVALID_ARGUMENT);
    EXPECT_EQ(made, nullptr);
  }
  EXPECT_EQ(hollin_error_make(1, L"m", nullptr, nullptr, nullptr, 0, nullptr),
            HOLLIN_INVALID_ARGUMENT);
  // Here a refused call leaves the number as it was, whereas the text pointer below is set to
  // null.
  uint32_t code = 0xDEADBEEF;
  EXPECT_EQ(hollin_error_code(nullptr, &code), HOLLIN_INVALID_ARGUMENT);
  EXPECT_EQ(code, 0xDEADBEEFu);
  hollin_char* text = reinterpret_cast<hollin_char*>(0xDEADBEEF);
  size_t length = 7;
  EXPECT_EQ(hollin_error_message(nullptr, &text, &length), HOLLIN_INVALID_ARGUMENT);
  EXPECT_EQ(text, nullptr);
  hollin_error* reason = nullptr;
  EXPECT_EQ(hollin_error_reason(nullptr, &reason), HOLLIN_INVALID_ARGUMENT);
  EXPECT_EQ(LongText(nullptr), L"") << "null is the empty handle, as for GetLongErrorText";
}

// Inside a handler: a view too small for this version and null pointers are refused, and the
// caller's view is left as it was.
std::vector<std::int32_t> refusals;
std::uint32_t untouched = 0;
void TryBadReads(EventManagement::Event* event) {
  const auto* cEvent = reinterpret_cast<const hollin_event*>(event);
  // Runs inside the handler because the event can be read only while it is delivered. The results
  // go into globals, since a plain function has no access to the fixture.
  hollin_event_view view;
  // A recognisable fill: if the refused read writes to the level, it no longer holds 0xEFEFEFEF.
  std::memset(&view, 0xEF, sizeof view);
  view.size = sizeof view - 8;
  refusals.push_back(hollin_event_read(cEvent, &view));
  // Saved now, before the view is used again for the next calls.
  untouched = view.level;
  // The size is made valid again, so the null event is the one reason left for the next refusal.
  view.size = sizeof view;
  refusals.push_back(hollin_event_read(nullptr, &view));
  refusals.push_back(hollin_event_read(cEvent, nullptr));
  const char* name;
  const hollin_char* value;
  size_t nameLength, valueLength;
  // A message trace has no properties, so even index 0 is out of range.
  refusals.push_back(hollin_event_property(cEvent, 0, &name, &nameLength, &value, &valueLength));
  refusals.push_back(hollin_event_property(cEvent, 0, nullptr, &nameLength, &value, &valueLength));
}

TEST_F(CInterfaceTest, EventReadingRefusesWhatItCannotFill) {
  refusals.clear();
  SetEventHandler(&TryBadReads);
  ASSERT_EQ(hollin_trace_message(3, 1, 1, L"m", nullptr), HOLLIN_OK);
  // All five results were collected in the handler and are compared here. A missing entry would
  // fail too, for instance if the handler had not run.
  EXPECT_EQ(refusals, std::vector<std::int32_t>(5, HOLLIN_INVALID_ARGUMENT));
  EXPECT_EQ(untouched, 0xEFEFEFEFu);
}

TEST_F(CInterfaceTest, VersionIsTheHeadersVersion) {
  uint32_t major = 0, minor = 0, patch = 0;
  ASSERT_EQ(hollin_version(&major, &minor, &patch), HOLLIN_OK);
  EXPECT_EQ(major, static_cast<uint32_t>(HOLLIN_VERSION_MAJOR));
  EXPECT_EQ(minor, static_cast<uint32_t>(HOLLIN_VERSION_MINOR));
  EXPECT_EQ(patch, static_cast<uint32_t>(HOLLIN_VERSION_PATCH));
  // A null pointer for one part makes the whole call fail, even when the other two are valid.
  EXPECT_EQ(hollin_version(nullptr, &minor, &patch), HOLLIN_INVALID_ARGUMENT);
}

}  // namespace
