#include "errors/long_error_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "errors/catalog.h"
#include "errors/packed_error.h"
#include "errors/system_text_reference.h"
#include "support/counting_record.h"
#include "support/long_text_expectation.h"

namespace {

using Common::Error;
using Common::WideString;
using TestSupport::Block;
using TestSupport::Caption;
using TestSupport::CountingRecord;
using TestSupport::Hex;
using TestSupport::HostParameter;
using TestSupport::kSeparator;
using TestSupport::Lines;
using TestSupport::LongText;
using TestSupport::Operation;

WideString W(const std::string& text) { return TestSupport::Latin1(text); }

// The handle takes a reference of its own: a record made with one reference has two while the
// handle lives.
Error Handle(CountingRecord& record) { return Error::FromRecord(&record.header); }

// No catalog is loaded in a unit test: the fixture puts the catalog's captions into the table,
// and makes the separator line as the library's start-up does.
class LongErrorTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const TestSupport::CatalogCaption& caption : TestSupport::kLongTextCatalog)
      Common::CatalogTable()[caption.index] = caption.text;
    Common::MakeSeparatorLine();
  }
  // Clearing the entries matters to CaptionsAreEmpty, which relies on an unfilled table even when
  // it runs after these tests in the same process.
  void TearDown() override {
    Common::ReleaseSeparatorLine();
    for (const TestSupport::CatalogCaption& caption : TestSupport::kLongTextCatalog)
      Common::CatalogTable()[caption.index] = nullptr;
  }
};

// The library's own kinds: a library that cannot be loaded because a module is missing.
TEST_F(LongErrorTextTest, WorkedExampleLineByLine) {
  const WideString path = HOLLIN_WIDE("C:\\Program Files\\Velmora\\icu38.dll");
  Error error = Common::MakeTokenError(
      0x00C0FFEE0BADF00D, 1, Common::CatalogText(Common::CatalogEntry::kLibraryNotLoaded), path);
  // Win32 error 126 is 0x7E and is stored as 0x8007007E, which the parameter line prints in
  // decimal as 2147942526. The reason becomes the second block, whose own code 65520 is 0xFFF0.
  Common::SetWindowsReason(error, 126);
  const Error windows = Common::Reason(error);
  ASSERT_EQ(windows.GetNumber("code"), 0x8007007Eu);
  // The kind's own trimmed text where the system has one; natively the long text's fallback.
  WideString systemText = TestSupport::ExpectedWindowsErrorMessage(0x8007007E);
  if (systemText.empty()) systemText = TestSupport::ExpectedWindowsErrorText(0x8007007E);

  const WideString message = Caption(TestSupport::kLibraryNotLoaded);
  const WideString expected = TestSupport::JoinLines({
      message,
      Caption(TestSupport::kDetailsHeading),
      kSeparator,
      Caption(TestSupport::kCodeCaption) + W("1"),
      Caption(TestSupport::kModuleCaption) + W("0"),
      Caption(TestSupport::kLineInfoCaption) + W("c0ffee0badf00d"),
      Caption(TestSupport::kParametersCaption) + W(" token : ") + path +
          W(", $module : hollin_vsa64_3223"),
      Caption(TestSupport::kMessageCaption) + message,
      kSeparator,
      Caption(TestSupport::kCodeCaption) + W("65520"),
      Caption(TestSupport::kModuleCaption) + W("0"),
      Caption(TestSupport::kLineInfoCaption) + Hex(windows.lineTag()),
      Caption(TestSupport::kParametersCaption) +
          W(" code : 2147942526, $module : hollin_vsa64_3223"),
      Caption(TestSupport::kMessageCaption) + systemText,
      kSeparator,
  });
  const WideString text = Common::BuildLongErrorText(error);
  // Comparing the split lines first makes a failure name the lines that differ, not just two long
  // strings.
  EXPECT_EQ(TestSupport::SplitLines(text), TestSupport::SplitLines(expected));
  EXPECT_EQ(text, expected);
  EXPECT_EQ(text.find('\r'), WideString::npos);
  EXPECT_EQ(Common::ErrorMessageText(error), message);
}

TEST_F(LongErrorTextTest, EmptyHandleAndCodeZeroGiveTheMessageAlone) {
  EXPECT_EQ(Common::BuildLongErrorText(Error()), WideString());
  EXPECT_EQ(Common::ErrorMessageText(Error()), WideString());

  CountingRecord zero(0, 0x77, W("no error here"));
  // Code 0 means that there is no error to detail, so heading and blocks are left out and the
  // names are not even asked for.
  EXPECT_EQ(Common::BuildLongErrorText(Handle(zero)), W("no error here"));
  EXPECT_EQ(zero.Calls(Operation::GetNames), 0);
}

// One row: what the record answers, and the parameter line it must give. A HostParameter lists
// name, wide text, narrow text and number; nullopt means that the record has no such text, which
// is not the same as an empty text.
struct ParameterCase {
  const char* what;
  std::optional<std::string> names;
  std::vector<HostParameter> parameters;
  std::optional<WideString> line;  // after the caption; absent: no parameter line
};

TEST_F(LongErrorTextTest, ParameterLineRules) {
  const WideString longValue(100000, 'v');
  // A wide text that is not empty is shown as the value. An empty wide text leads to the number,
  // and the narrow text counts only when there is no wide text at all: wide "" with narrow
  // "narrow" and 7 shows 7, but without the wide text it shows "narrow". Commas separate names, so
  // ",a" starts with an empty name whose value is 0, while a final comma adds no name: ",," gives
  // two empty names, not three.
  const ParameterCase cases[] = {
      {"no names text: no line", std::nullopt, {}, std::nullopt},
      {"empty names: the caption alone", "", {}, W("")},
      {"one wide value", "path", {{"path", W("C:\\x"), std::nullopt, 9}}, W(" path : C:\\x")},
      {"display order, first prefix a space, then a comma",
       "b,a,c",
       {{"a", W("1"), std::nullopt, 0},
        {"b", W("2"), std::nullopt, 0},
        {"c", W("3"), std::nullopt, 0}},
       W(" b : 2, a : 1, c : 3")},
      {"trailing comma adds nothing", "a,", {{"a", W("x"), std::nullopt, 0}}, W(" a : x")},
      {"leading comma: an empty name first",
       ",a",
       {{"a", W("x"), std::nullopt, 0}},
       W("  : 0, a : x")},
      {"commas alone: empty names", ",,", {}, W("  : 0,  : 0")},
      {"wide empty shows the number, not the narrow text",
       "w",
       {{"w", W(""), "narrow", 7}},
       W(" w : 7")},
      {"narrow when there is no wide text",
       "n",
       {{"n", std::nullopt, "narrow", 7}},
       W(" n : narrow")},
      {"empty narrow gives an empty value", "n", {{"n", std::nullopt, "", 7}}, W(" n : ")},
      {"narrow widened byte by byte",
       "n",
       {{"n", std::nullopt, "\xE9t\xE9", 0}},
       WideString(HOLLIN_WIDE(" n : \u00E9t\u00E9"))},
      {"a name above 0x7F widened too",
       "gr\xFC\xDF",
       {{"gr\xFC\xDF", W("1"), std::nullopt, 0}},
       WideString(HOLLIN_WIDE(" gr\u00FC\u00DF : 1"))},
      {"no getter knows it: 0", "unknown", {}, W(" unknown : 0")},
      {"largest number",
       "n",
       {{"n", std::nullopt, std::nullopt, UINT64_MAX}},
       W(" n : 18446744073709551615")},
      {"very long value", "v", {{"v", longValue, std::nullopt, 0}}, W(" v : ") + longValue},
  };
  for (const ParameterCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a fresh record, so no answers or call counts carry over. Code 0x00020003
    // appears in the block as code 3 and module 2.
    CountingRecord record(0x00020003, 0x10, W("m"));
    record.names = c.names;
    record.parameters = c.parameters;
    EXPECT_EQ(Common::BuildLongErrorText(Handle(record)),
              LongText(W("m"), {Block(0x00020003, 0x10, c.line, W("m"))}));
  }
}

TEST_F(LongErrorTextTest, NumbersOfTheBlock) {
  struct Case {
    std::uint32_t code;
    std::uint64_t lineTag;
    Lines numbers;
  };
  // The low 16 bits are shown as the code and the high 16 bits as the module: 0x00140FA1 gives
  // 0x0FA1 = 4001 and 0x14 = 20. The line tag is hexadecimal in lower case, without leading zeros.
  const Case cases[] = {
      {0x00000001, 0, {W("1"), W("0"), W("0")}},
      {0xFFFFFFFF, UINT64_MAX, {W("65535"), W("65535"), W("ffffffffffffffff")}},
      {0x00140FA1, 0xABCDEF, {W("4001"), W("20"), W("abcdef")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CountingRecord record(c.code, c.lineTag);
    const Lines lines = TestSupport::SplitLines(Common::BuildLongErrorText(Handle(record)));
    // A wrong count must end the test here, because the fixed indexes below could read past the
    // end. There is no parameter line, as the record is given no names.
    ASSERT_EQ(lines.size(), 8u);  // message, heading, separator, 3 numbers, message, separator
    EXPECT_EQ(lines[3], Caption(TestSupport::kCodeCaption) + c.numbers[0]);
    EXPECT_EQ(lines[4], Caption(TestSupport::kModuleCaption) + c.numbers[1]);
    EXPECT_EQ(lines[5], Caption(TestSupport::kLineInfoCaption) + c.numbers[2]);
    EXPECT_EQ(lines.back(), kSeparator);
  }
}

// The walk follows the reason links and stops at the first record of code 0, whose own reasons
// are not looked at either.
TEST_F(LongErrorTextTest, ChainEndsAtTheFirstZeroCode) {
  // Each record takes a pointer to its reason, so the chain is built from its far end: error leads
  // to cause, then zero, then beyond.
  CountingRecord beyond(0x00090009, 9, W("beyond"));
  CountingRecord zero(0, 8, W("zero"), &beyond);
  CountingRecord cause(0x00030004, 7, W("cause"), &zero);
  CountingRecord error(0x00010002, 6, W("error"), &cause);
  EXPECT_EQ(Common::BuildLongErrorText(Handle(error)),
            LongText(W("error"), {Block(0x00010002, 6, std::nullopt, W("error")),
                                  Block(0x00030004, 7, std::nullopt, W("cause"))}));
  // The code stands in the record's header, so the walk can stop without calling a single
  // operation of this record.
  EXPECT_EQ(zero.AllCalls(), 0);
  EXPECT_EQ(beyond.AllCalls(), 0);
}

// A host's reason links that come back to a record already shown end the walk there: each
// record is shown once, whichever record the loop returns to.
TEST_F(LongErrorTextTest, LoopingChainShowsEachRecordOnce) {
  const struct {
    std::size_t count;
    std::size_t loopsBackTo;
  } cases[] = {{1, 0}, {2, 0}, {5, 0}, {2, 1}, {5, 2}, {5, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " records, back to " << c.loopsBackTo);
    TestSupport::LoopedChain chain(c.count, c.loopsBackTo);
    std::vector<Lines> blocks;
    for (std::size_t i = 0; i < c.count; ++i)
      blocks.push_back(Block(static_cast<std::uint32_t>(0x00010001 + i), i + 1, std::nullopt,
                             W("record " + std::to_string(i))));
    EXPECT_EQ(Common::BuildLongErrorText(Error::FromRecord(&chain.first())),
              LongText(W("record 0"), blocks));
  }
}

// A host's records are only read: no reference is left behind, and the text never destroys or
// clones them.
TEST_F(LongErrorTextTest, HostRecordsAreOnlyRead) {
  CountingRecord third(0x00050006, 3, W("third"));
  // The three names texts cover one name, no name and two names, so some records are asked for
  // values and others are not.
  third.names = "x";
  CountingRecord second(0x00030004, 2, W("second"), &third);
  second.names = "";
  CountingRecord first(0x00010002, 1, W("first"), &second);
  first.names = "a,b";
  const Error handle = Handle(first);
  // Taken after the handle exists, so that the handle's own reference is part of the baseline.
  const std::uint32_t before[] = {first.header.refCount, second.header.refCount,
                                  third.header.refCount};
  Common::BuildLongErrorText(handle);
  const CountingRecord* records[] = {&first, &second, &third};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i]->header.refCount.load(), before[i]);
    EXPECT_EQ(records[i]->Calls(Operation::Destroy), 0);
    EXPECT_EQ(records[i]->Calls(Operation::Clone), 0);
    EXPECT_GT(records[i]->Calls(Operation::GetMessage), 0);
  }
}

// A host table whose message slot is null reads as an empty message everywhere a message is
// read: the long text, the handle's Message and the packed form match those of the same records
// with empty messages, a Windows error's system text included.
TEST_F(LongErrorTextTest, NullMessageSlotReadsAsAnEmptyMessage) {
  Common::ErrorKind withoutMessage = TestSupport::kCountingKind;
  withoutMessage.GetMessage = nullptr;
  for (const std::uint32_t causeCode : {0x00030004u, 0xFFF0u}) {
    SCOPED_TRACE(causeCode);
    CountingRecord emptyCause(causeCode, 2, W(""));
    emptyCause.parameters.push_back({"code", std::nullopt, std::nullopt, 5});
    emptyCause.names = "code";
    CountingRecord empty(0x00010002, 1, W(""), &emptyCause);
    CountingRecord nullCause(causeCode, 2, W("never read"));
    nullCause.parameters = emptyCause.parameters;
    nullCause.names = "code";
    nullCause.header.kind = &withoutMessage;
    CountingRecord nullFirst(0x00010002, 1, W("never read"), &nullCause);
    nullFirst.header.kind = &withoutMessage;

    EXPECT_EQ(Common::BuildLongErrorText(Handle(nullFirst)),
              Common::BuildLongErrorText(Handle(empty)));
    EXPECT_EQ(Handle(nullFirst).Message(), WideString());
    std::uint32_t emptyLength = 0, nullLength = 0;
    unsigned char* const emptyBytes = Common::PackError(Handle(empty), emptyLength);
    unsigned char* const nullBytes = Common::PackError(Handle(nullFirst), nullLength);
    ASSERT_NE(nullBytes, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(nullBytes, nullBytes + nullLength),
              std::vector<unsigned char>(emptyBytes, emptyBytes + emptyLength));
    delete[] emptyBytes;
    delete[] nullBytes;
  }
}

// Whatever a host operation throws reaches the caller unchanged, with the records as they were.
TEST_F(LongErrorTextTest, HostExceptionReachesTheCaller) {
  const Operation operations[] = {Operation::GetMessage, Operation::GetNumber, Operation::GetNarrow,
                                  Operation::GetWide, Operation::GetNames};
  for (const Operation operation : operations) {
    SCOPED_TRACE(static_cast<int>(operation));
    // The failure comes from the second record of the chain, not the first. Its name "p" has no
    // value behind it, so wide text, narrow text and number are all tried, and whichever operation
    // is set to throw is reached.
    CountingRecord cause(0x00030004, 2, W(""));
    cause.names = "p";
    cause.throwing = operation;
    CountingRecord error(0x00010002, 1, W("error"), &cause);
    const Error handle = Handle(error);
    EXPECT_THROW(Common::BuildLongErrorText(handle), TestSupport::HostFailure);
    // One reference is the record's own and one is the handle's; a higher count would mean that
    // the exception skipped a release.
    EXPECT_EQ(error.header.refCount.load(), 2u);
    EXPECT_EQ(cause.header.refCount.load(), 1u);
    EXPECT_EQ(cause.Calls(Operation::Destroy) + error.Calls(Operation::Destroy), 0);
  }
}

// A Windows error without a message shows the system text of its "code", untouched, in the
// first line and in its message line; one with a message shows that message.
TEST_F(LongErrorTextTest, WindowsErrorWithoutMessage) {
  struct Case {
    const char* what;
    std::uint64_t code;
    WideString message;
    WideString shown;
  };
  // In the second row the text is looked up by 0x80070005, the low half of the value, while the
  // parameter line still prints all 64 bits of it. A code of 0 gives an empty message, not the
  // "Unknown Win32 error" of a code that has no text.
  const Case cases[] = {
      {"system text, untouched", 0x80070005, W(""),
       TestSupport::ExpectedWindowsErrorText(0x80070005)},
      {"only the low 32 bits count", 0x1234567880070005, W(""),
       TestSupport::ExpectedWindowsErrorText(0x80070005)},
      {"code without text", 0x8007FFFF, W(""), W("Unknown Win32 error")},
      {"code 0: empty", 0, W(""), W("")},
      {"a message of its own wins", 0x80070005, W("own"), W("own")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CountingRecord record(Common::kWindowsErrorCode, 0x5, c.message);
    record.names = "code";
    record.parameters = {{"code", std::nullopt, std::nullopt, c.code}};
    const Error handle = Handle(record);
    EXPECT_EQ(Common::ErrorMessageText(handle), c.shown);
    EXPECT_EQ(Common::BuildLongErrorText(handle),
              LongText(c.shown, {Block(Common::kWindowsErrorCode, 0x5,
                                       W(" code : " + std::to_string(c.code)), c.shown)}));
  }
  // Only code 0xFFF0 falls back.
  CountingRecord other(0x0000FFF1, 0x5, W(""));
  other.parameters = {{"code", std::nullopt, std::nullopt, 0x80070005}};
  // This code differs from 0xFFF0 by one and the record holds a "code" value that has a system
  // text, yet the empty message stays empty.
  EXPECT_EQ(Common::ErrorMessageText(Handle(other)), W(""));
}

// Unpacked records are of a kind of their own, yet render exactly as the errors that were packed.
TEST_F(LongErrorTextTest, UnpackedChainShowsTheSameLines) {
  Error error = Common::MakePathError(0x99, 0x00140FA2, HOLLIN_WIDE("C:\\lib.dll"), "Open");
  Common::SetWindowsReason(error, 5);
  std::uint32_t length = 0;
  unsigned char* packed = Common::PackError(error, length);
  ASSERT_NE(packed, nullptr);
  // The unpacked records hold their own copies, so the packed array can be freed before they are
  // read.
  const Error unpacked = Common::UnpackError(packed, length);
  delete[] packed;
  // With different kinds, different getters answer for the two chains, which is what gives the
  // comparison of the texts its value.
  ASSERT_NE(unpacked.Record()->kind, error.Record()->kind);
  EXPECT_EQ(Common::BuildLongErrorText(unpacked), Common::BuildLongErrorText(error));
}

// The one-line form: the long text with a bar for each separator line and every run of line
// breaks, CR LF of a system text among them, folded into one space.
TEST_F(LongErrorTextTest, OneLineFormFoldsTheLineBreaks) {
  CountingRecord cause(Common::kWindowsErrorCode, 0x7, W(""));
  cause.names = "code";
  cause.parameters = {{"code", std::nullopt, std::nullopt, 0x80070005}};
  CountingRecord error(0x00010002, 0x42, W("failed"), &cause);
  const WideString line = Common::OneLineErrorText(Handle(error));
  EXPECT_EQ(line.find_first_of(W("\r\n")), WideString::npos);
  WideString expected;
  for (const WideString& part :
       TestSupport::SplitLines(Common::BuildLongErrorText(Handle(error)))) {
    WideString folded = part == kSeparator ? W("|") : part;
    while (!folded.empty() && (folded.back() == '\r' || folded.back() == ' ')) folded.pop_back();
    if (folded.empty()) continue;
    if (!expected.empty()) expected += ' ';
    expected += folded;
  }
  EXPECT_EQ(line, expected);
  EXPECT_EQ(line.rfind(W("failed ") + Caption(TestSupport::kDetailsHeading), 0), 0u);
}

// A plain TEST, so no fixture fills the table, and the separator has to be made and released here.
// A missing caption adds nothing but its line remains: the heading turns into an empty line, and
// so does the parameter line, because the names text is empty and not absent.
TEST(LongErrorTextWithoutCatalog, CaptionsAreEmpty) {
  Common::MakeSeparatorLine();
  CountingRecord record(0x00010002, 0xA, W("m"));
  record.names = "";
  EXPECT_EQ(Common::BuildLongErrorText(Handle(record)),
            TestSupport::JoinLines(
                {W("m"), W(""), kSeparator, W("2"), W("1"), W("a"), W(""), W("m"), kSeparator}));
  Common::ReleaseSeparatorLine();
}

}  // namespace
