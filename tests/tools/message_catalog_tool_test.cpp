#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "errors/catalog.h"
#include "message_catalog/catalog_file.h"
#include "message_catalog/catalog_source.h"
#include "tools/source_tool_test_support.h"

namespace {

using Common::WideChar;
using Common::WideString;
using MessageCatalog::ParseCatalogSource;
using MessageCatalog::SourceError;
using ToolTest::Exists;
using ToolTest::ReadFile;

// Reads four bytes, low byte first, by folding them in from the highest address down: E0 03 00 00
// gives 3 << 8 | 0xE0 = 992. A read past the end throws from at(), so a short file fails the test
// instead of reading stray memory.
std::uint32_t Little32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // The cast matters where char is signed: a byte such as 0xE0 would otherwise extend to
  // 0xFFFFFFE0 and overwrite the higher bytes already gathered.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

// hollin.msg read by hand, independently of the library's loader: the entries' texts in index
// order.
std::vector<WideString> DecodeCatalogFile(const std::string& bytes) {
  const std::uint32_t count = Little32(bytes, 0);
  // The text block follows two 4-byte header fields and one 4-byte offset per entry. The widening
  // to size_t keeps a large count from wrapping in 32 bits.
  const std::size_t blockStart = 8 + 4 * std::size_t{count};
  EXPECT_EQ(bytes.size(), blockStart + Little32(bytes, 4));
  std::vector<WideString> texts;
  for (std::uint32_t i = 0; i < count; ++i) {
    WideString text;
    // Offsets count bytes from the start of the text block, not from the start of the file. The
    // loop has no bound of its own: it ends at the zero unit, or at() throws when a terminator is
    // missing.
    for (std::size_t at = blockStart + Little32(bytes, 8 + 4 * i);; at += 2) {
      const auto unit = static_cast<WideChar>(static_cast<unsigned char>(bytes.at(at)) |
                                              static_cast<unsigned char>(bytes.at(at + 1)) << 8);
      if (unit == 0) break;
      text.push_back(unit);
    }
    texts.push_back(text);
  }
  return texts;
}

TEST(ShippedMessageCatalog, HoldsTheUsedTextsExactlyAndEveryOtherEntryEmpty) {
  const std::map<unsigned, WideString> used = {
      {202, u"Не удается загрузить динамическую библиотеку."},
      {212, u"Cannot find the symbol in dynamic library."},
      {342, u"Код ошибки: "},
      {343, u"Дополнительные сведения: "},
      {344, u"Поля: "},
      {345, u"LineInfo: "},
      {346, u"Сообщение: "},
      {347, u"Модуль: "},
      {430, u"Нет места на диске."},
      {433, u"Достигнут конец файла."},
      {441, u"Указанный файл не существует."},
      {449, u"Произошла ошибка при чтении файла."},
      {454, u"Произошла ошибка при поиске в файле."},
      {456, u"Операция не поддерживается."},
  };
  const std::string bytes = ReadFile(HOLLIN_MESSAGE_CATALOG);
  // 3976 is 8 + 4 * 992, the header plus the offset table. Stopping here gives a plain failure for
  // a truncated file before any offset is followed.
  ASSERT_GE(bytes.size(), 3976u);
  EXPECT_EQ(Little32(bytes, 0), 992u);
  const std::vector<WideString> texts = DecodeCatalogFile(bytes);
  ASSERT_EQ(texts.size(), Common::kCatalogEntryCount);
  for (unsigned i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    const auto text = used.find(i);
    // An index missing from the map must hold an empty text, so filling a further entry in the
    // shipped catalog also means adding it to the map above.
    EXPECT_EQ(texts[i], text == used.end() ? WideString() : text->second);
  }
}

TEST(MessageCatalogFile, LaysOutHeaderOffsetsAndOneCopyOfEachText) {
  // "ab", "", "ab", "П": the repeated text and the empty one are stored once each.
  const std::vector<unsigned char> file =
      MessageCatalog::EncodeCatalogFile({u"ab", u"", u"ab", u"\u041F"});
  // clang-format off
  const std::vector<unsigned char> expected = {
      4, 0, 0, 0,           // count
      12, 0, 0, 0,          // textSize
      0, 0, 0, 0,           // "ab"
      6, 0, 0, 0,           // ""
      0, 0, 0, 0,           // "ab" again
      8, 0, 0, 0,           // "П"
      'a', 0, 'b', 0, 0, 0,  // text block
      0, 0,                  //
      0x1F, 0x04, 0, 0,      // UTF-16LE, low byte first
  };
  // clang-format on
  EXPECT_EQ(file, expected);
}

// With no entries there is no offset table and not even a shared terminator, so count and textSize
// are both zero.
TEST(MessageCatalogFile, EmptyCatalogIsJustItsHeader) {
  const std::vector<unsigned char> expected(8, 0);
  EXPECT_EQ(MessageCatalog::EncodeCatalogFile({}), expected);
}

struct GoodSourceCase {
  const char* what;
  std::string source;
  std::map<unsigned, WideString> expected;  // every other entry empty
};

TEST(MessageCatalogSource, ParsesWhatAMaintainerWrites) {
  // clang-format off
  const GoodSourceCase cases[] = {
      {"spaces around index and text", "  7 =   seven  \n8=eight\n",
       {{7, u"seven"}, {8, u"eight"}}},
      {"tab separators", "7\t=\tx\ty\n", {{7, u"x\ty"}}},
      {"first and last index", "0 = first\n991 = last\n", {{0, u"first"}, {991, u"last"}}},
      {"leading zeros name the same index", "007 = x\n", {{7, u"x"}}},
      {"comments and blank lines", "# c\n\n \t\n  # indented\n7 = x\n", {{7, u"x"}}},
      {"hash and equals sign inside the text", "7 = #1 = one\n", {{7, u"#1 = one"}}},
      {"space escapes at either end", "344 = \\sПоля:\\s\n", {{344, u" Поля: "}}},
      {"other escapes", "7 = a\\tb\\nc\\\\d\n", {{7, u"a\tb\nc\\d"}}},
      {"unit escape, either case of hex digit", "7 = \\u041f\\u00E9\n", {{7, u"\u041F\u00E9"}}},
      {"empty text", "7 = \\e\n8 = x\n", {{8, u"x"}}},
      {"character above U+FFFF becomes a surrogate pair", "7 = \xF0\x9F\x98\x80\n",
       {{7, u"\U0001F600"}}},
      {"CR LF line ends, no final line end", "7 = a\r\n8 = b", {{7, u"a"}, {8, u"b"}}},
      {"byte-order mark", "\xEF\xBB\xBF" "7 = x\n", {{7, u"x"}}},
      {"no entries at all", "# nothing\n", {}},
  };
  // clang-format on
  for (const GoodSourceCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<WideString> texts;
    SourceError error;
    // A failed ASSERT leaves the whole test, so the cases after it are not run; the trace label
    // tells which one stopped it.
    ASSERT_TRUE(ParseCatalogSource(c.source, texts, error)) << error.line << ": " << error.message;
    ASSERT_EQ(texts.size(), Common::kCatalogEntryCount);
    for (unsigned i = 0; i < texts.size(); ++i) {
      const auto text = c.expected.find(i);
      EXPECT_EQ(texts[i], text == c.expected.end() ? WideString() : text->second) << i;
    }
  }
}

// The line is counted from 1, with comments and blank lines included. The message is the bare
// text, without the path and "error:" that the tool puts before it.
struct BadSourceCase {
  const char* what;
  std::string source;
  std::size_t line;
  std::string message;
};

// This must stay above kBadSources, whose initialiser appends it to two messages: namespace-scope
// objects in one source file are initialised in order of definition.
const std::string kEscapeList = "the escapes are \\s, \\t, \\n, \\\\, \\uXXXX and \\e";

// Index 992 is the first one past the end, and 07 collides with 7 because indices compare by
// value. The NUL case passes its length, 8, since a string built from the bare literal would stop
// at the NUL.
const BadSourceCase kBadSources[] = {
    {"no equals sign", "7 = x\n\n8 x\n", 3, "expected \"<index> = <text>\""},
    {"no index", "= x\n", 1, "expected \"<index> = <text>\""},
    {"index not a number", "seven = x\n", 1, "expected \"<index> = <text>\""},
    {"negative index", "-1 = x\n", 1, "expected \"<index> = <text>\""},
    {"index past the last entry", "992 = x\n", 1, "index 992 is out of range (0 to 991)"},
    {"index too long for any integer", "99999999999999999999999 = x\n", 1,
     "index 99999999999999999999999 is out of range (0 to 991)"},
    {"duplicate index", "7 = a\n# c\n07 = b\n", 3, "duplicate index 7, first defined on line 1"},
    {"nothing after the equals sign", "7 =  \t\n", 1,
     "no text after \"=\"; write \\e for an empty entry"},
    {"lone backslash at the end", "7 = a\\\n", 1, "text ends with a lone \"\\\""},
    {"short unit escape", "7 = \\u41g\n", 1, "\"\\u\" needs four hex digits"},
    {"unit escape at the end", "7 = \\u04\n", 1, "\"\\u\" needs four hex digits"},
    {"unit escape of a terminator", "7 = a\\u0000\n", 1, "\"\\u0000\" would end the text"},
    {"unit escape of a surrogate", "7 = \\udbff\n", 1,
     "\"\\udbff\" is a surrogate; write the character itself"},
    {"empty-text escape inside a text", "7 = a\\e\n", 1,
     "\"\\e\" stands only for a whole empty text"},
    {"unknown escape", "7 = \\q\n", 1, "unknown escape \"\\q\"; " + kEscapeList},
    {"backslash before a non-ASCII byte", "7 = \\\xC3\xA9\n", 1,
     "\"\\\" starts an unknown escape; " + kEscapeList},
    {"stray continuation byte", "7 = a\x80\n", 1, "text is not valid UTF-8"},
    {"truncated sequence", "7 = \xD0\n", 1, "text is not valid UTF-8"},
    {"overlong encoding", "7 = \xC0\xAF\n", 1, "text is not valid UTF-8"},
    {"encoded surrogate", "7 = \xED\xA0\x80\n", 1, "text is not valid UTF-8"},
    {"beyond U+10FFFF", "7 = \xF4\x90\x80\x80\n", 1, "text is not valid UTF-8"},
    {"NUL byte", std::string("7 = a\0b\n", 8), 1, "line holds a NUL byte"},
};

TEST(MessageCatalogSource, RejectsBadLinesWithTheirNumber) {
  for (const BadSourceCase& c : kBadSources) {
    SCOPED_TRACE(c.what);
    std::vector<WideString> texts;
    SourceError error;
    EXPECT_FALSE(ParseCatalogSource(c.source, texts, error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.message, c.message);
  }
}

class MessageCatalogTool : public ToolTest::SourceToolTest {
 protected:
  MessageCatalogTool() : SourceToolTest(HOLLIN_MESSAGE_CATALOG_TOOL, "hollin.msg") {}
};

TEST_F(MessageCatalogTool, WritesAllEntriesOfTheSource) {
  // The entries are deliberately out of index order; the file must still place each text by its
  // index.
  ASSERT_EQ(Run("344 = Поля:\\s\n0 = \\e\n991 = last\n"), 0) << ReadFile(errorPath_);
  const std::vector<WideString> texts = DecodeCatalogFile(ReadFile(artefactPath_));
  ASSERT_EQ(texts.size(), Common::kCatalogEntryCount);
  EXPECT_EQ(texts[344], u"Поля: ");
  EXPECT_EQ(texts[991], u"last");
  EXPECT_EQ(texts[0], u"");
}

// Run deletes the artefact before it starts the tool, so finding none afterwards shows that this
// very run left none behind.
TEST_F(MessageCatalogTool, BadSourceFailsWithItsLineAndWritesNothing) {
  for (const BadSourceCase& c : kBadSources) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.source), 1);
    // The comparison covers the whole of standard error, so an extra warning or a second message
    // fails the case too.
    EXPECT_EQ(ReadFile(errorPath_),
              sourcePath_ + ":" + std::to_string(c.line) + ": error: " + c.message + "\n");
    EXPECT_FALSE(Exists(artefactPath_));
  }
}

}  // namespace
