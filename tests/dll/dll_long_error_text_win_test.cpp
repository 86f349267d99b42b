// Windows: GetLongErrorText, FreeExtendedErrorText and the error trace of the real hollin.dll, seen
// from a host that passes records of its own kind. Only what holds whatever the catalog's captions
// are: the captions themselves are checked by the catalog's own DLL tests.

#include <gtest/gtest.h>

#include <string>

#include "plugin_host_win.h"
#include "support/counting_record.h"
#include "support/long_text_expectation.h"

namespace {

using PluginTest::ReceivedEvents;
using TestSupport::CountingRecord;
using TestSupport::Operation;

using DllLongErrorTextTest = PluginTest::RecordingPluginTest;

std::wstring SystemText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM,
      nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&buffer),
      0, nullptr);
  if (length == 0) return L"Unknown Win32 error";
  std::wstring text(buffer, length);
  LocalFree(buffer);
  return text;
}

TEST_F(DllLongErrorTextTest, EmptyHandleAndNullGiveALoneTerminator) {
  const Common::Error empty;
  for (const Common::Error* error : {&empty, static_cast<const Common::Error*>(nullptr)}) {
    wchar_t* text = plugin_.getLongErrorText(error);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text[0], L'\0');
    plugin_.freeExtendedErrorText(text);
  }
  plugin_.freeExtendedErrorText(nullptr);
}

TEST_F(DllLongErrorTextTest, CodeZeroGivesTheMessageAlone) {
  CountingRecord record(0, 0x42, L"nothing wrong");
  record.names = "a";
  EXPECT_EQ(LongTextOf(record.header), L"nothing wrong");
  EXPECT_EQ(record.Calls(Operation::GetNames), 0);
}

// Every line ends in LF alone and the text in the separator.
TEST_F(DllLongErrorTextTest, EndsWithTheSeparatorAndAddsNoCarriageReturn) {
  CountingRecord cause(0x00030004, 0, L"cause");
  cause.names = "p";
  CountingRecord record(0x00010002, 0x42, L"error", &cause);
  const std::wstring text = LongTextOf(record.header);
  ASSERT_GT(text.size(), TestSupport::kSeparator.size());
  EXPECT_EQ(text.substr(text.size() - TestSupport::kSeparator.size()), TestSupport::kSeparator);
  EXPECT_EQ(text.find(L'\r'), std::wstring::npos);
  EXPECT_EQ(text.rfind(L"error\n", 0), 0u);
}

// A Windows error without a message leads with the system's untouched text for its "code",
// in the user's default language.
TEST_F(DllLongErrorTextTest, WindowsErrorWithoutMessageLeadsWithTheSystemText) {
  struct Case {
    DWORD code;
    std::wstring first;
  };
  const Case cases[] = {{0x80070005, SystemText(0x80070005)},
                        {0x8007007E, SystemText(0x8007007E)},
                        {0x8007FFFF, L"Unknown Win32 error"},
                        {0, L""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CountingRecord record(0xFFF0, 0x7, L"");
    record.names = "code";
    record.parameters = {{"code", std::nullopt, std::nullopt, c.code}};
    EXPECT_EQ(LongTextOf(record.header).rfind(c.first + L"\n", 0), 0u);
  }
  ASSERT_EQ(SystemText(0x80070005).substr(SystemText(0x80070005).size() - 2), L"\r\n")
      << "the system text comes untrimmed";
}

// The host's records are only read, by the export and by the error trace alike; at level 1 the
// error trace does not even look at them.
TEST_F(DllLongErrorTextTest, HostRecordsAreOnlyRead) {
  CountingRecord third(0x00050006, 3, L"third");
  third.names = "x";
  CountingRecord second(0xFFF0, 2, L"", &third);
  second.names = "code";
  second.parameters = {{"code", std::nullopt, std::nullopt, 0x80070005}};
  CountingRecord first(0x00010002, 1, L"first", &second);
  first.names = "a,b";
  const Common::Error handle(&first.header);
  const CountingRecord* records[] = {&first, &second, &third};

  plugin_.error(1, &handle);
  for (const CountingRecord* record : records) EXPECT_EQ(record->AllCalls(), 0);

  const std::wstring text = PluginTest::LongErrorText(plugin_, &handle);
  plugin_.error(4, &handle);
  ASSERT_EQ(ReceivedEvents().size(), 1u);
  EXPECT_EQ(ReceivedEvents()[0].event.message, text);
  EXPECT_EQ(first.header.refCount.load(), 2u);
  EXPECT_EQ(second.header.refCount.load(), 1u);
  EXPECT_EQ(third.header.refCount.load(), 1u);
  for (const CountingRecord* record : records) {
    EXPECT_EQ(record->Calls(Operation::Destroy), 0);
    EXPECT_EQ(record->Calls(Operation::Clone), 0);
    EXPECT_GT(record->Calls(Operation::GetMessage), 0);
  }
}

// A reason chain that loops back on itself, directly or after several records, is shown with
// each record once, by the export and by the error trace alike.
TEST_F(DllLongErrorTextTest, LoopingChainShowsEachRecordOnce) {
  const struct {
    std::size_t count;
    std::size_t loopsBackTo;
  } cases[] = {{1, 0}, {2, 0}, {5, 0}, {5, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " records, back to " << c.loopsBackTo);
    TestSupport::LoopedChain chain(c.count, c.loopsBackTo);
    const Common::Error handle(&chain.first());
    const std::wstring text = PluginTest::LongErrorText(plugin_, &handle);
    for (std::size_t i = 0; i < c.count; ++i) {
      const std::wstring message = L"record " + std::to_wstring(i) + L"\n";
      const std::size_t at = text.find(message, text.find(L'\n'));
      EXPECT_NE(at, std::wstring::npos) << i;
      EXPECT_EQ(text.find(message, at + 1), std::wstring::npos) << i << " shown twice";
    }
    // A block opens with the separator line; so does the text's last line.
    std::size_t separators = 0;
    for (std::size_t at = text.find(TestSupport::kSeparator); at != std::wstring::npos;
         at = text.find(TestSupport::kSeparator, at + 1))
      ++separators;
    EXPECT_EQ(separators, c.count + 1);

    ReceivedEvents().clear();
    plugin_.error(4, &handle);
    ASSERT_EQ(ReceivedEvents().size(), 1u);
    EXPECT_EQ(ReceivedEvents()[0].event.message, text);
    ReceivedEvents().clear();
  }
}

// An exception from a host operation reaches the host as it was thrown, from the export and
// from the error trace; the records are as before and the library goes on delivering.
TEST_F(DllLongErrorTextTest, HostExceptionReachesTheHost) {
  const Operation operations[] = {Operation::GetMessage, Operation::GetNumber, Operation::GetNarrow,
                                  Operation::GetWide, Operation::GetNames};
  for (const Operation operation : operations) {
    SCOPED_TRACE(static_cast<int>(operation));
    CountingRecord cause(0x00030004, 2, L"");
    cause.names = "p";
    cause.throwing = operation;
    CountingRecord error(0x00010002, 1, L"error", &cause);
    const Common::Error handle(&error.header);
    try {
      plugin_.getLongErrorText(&handle);
      ADD_FAILURE() << "GetLongErrorText returned";
    } catch (const TestSupport::HostFailure& failure) {
      EXPECT_STREQ(failure.what(), "host operation failed");
    }
    EXPECT_THROW(plugin_.error(4, &handle), TestSupport::HostFailure);
    EXPECT_EQ(error.header.refCount.load(), 2u);
    EXPECT_EQ(cause.header.refCount.load(), 1u);
    EXPECT_EQ(error.Calls(Operation::Destroy) + cause.Calls(Operation::Destroy), 0);
  }
  ReceivedEvents().clear();
  plugin_.message(2, 0, 0, L"after");
  ASSERT_EQ(ReceivedEvents().size(), 1u);
  EXPECT_EQ(ReceivedEvents()[0].event.message, L"after");
}

}  // namespace
