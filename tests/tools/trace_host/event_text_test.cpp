// How trace-host writes events: JSON string escaping, UTC dates, identifiers and the packed
// payload read back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event_text.h"
#include "packed_data.h"

namespace {

// UTF-16 text of either build from a char16_t literal.
Hollin::WideString Wide(const std::u16string& text) {
  // Copies unit by unit without checking pairs, so the unpaired surrogates of the test cases reach
  // JsonString unchanged.
  return Hollin::WideString(text.begin(), text.end());
}

// The expected texts include the enclosing quotation marks. The pair D83D DE00 joins into one
// character of four UTF-8 bytes, while a surrogate without its partner becomes U+FFFD, the bytes
// EF BF BD. The NUL is appended on its own.
TEST(TraceHostText, JsonString) {
  struct Case {
    const char* label;
    std::u16string text;
    std::string expected;
  };
  // clang-format off
  const Case cases[] = {
      {"plain", u"abc", "\"abc\""},
      {"quotation mark and backslash", u"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"named control characters", u"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {"other control characters", std::u16string(u"\x01\x1F", 2) + u'\0', "\"\\u0001\\u001F\\u0000\""},
      {"two and three UTF-8 bytes", u"\u00E9\u2192", "\"\xC3\xA9\xE2\x86\x92\""},
      {"surrogate pair", u"\xD83D\xDE00", "\"\xF0\x9F\x98\x80\""},
      {"unpaired surrogates", u"\xDE00x\xD83D", "\"\xEF\xBF\xBDx\xEF\xBF\xBD\""},
      {"slash and DEL stay", u"/\x7F", "\"/\x7F\""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(TraceHost::JsonString(Wide(c.text)), c.expected);
  }
}

TEST(TraceHostText, UtcDateTime) {
  EXPECT_EQ(TraceHost::UtcDateTime(0), "1970-01-01 00:00:00");
  // 11574 whole days take 999993600 seconds; the remaining 6400 are 1 hour, 46 minutes and 40
  // seconds.
  EXPECT_EQ(TraceHost::UtcDateTime(1000000000), "2001-09-09 01:46:40");
  // 2000 is divisible by 400 and so has a 29 February. 2100 is divisible by 100 but not by 400, so
  // one second after 28 February 23:59:59 comes 1 March. Both of those times also exceed a signed
  // 32-bit number.
  EXPECT_EQ(TraceHost::UtcDateTime(951782400), "2000-02-29 00:00:00");
  EXPECT_EQ(TraceHost::UtcDateTime(4107542399), "2100-02-28 23:59:59");
  EXPECT_EQ(TraceHost::UtcDateTime(4107542400), "2100-03-01 00:00:00");
}

// Digits are upper case and padded with zeros, as in 00AB. The first two of the eight trailing
// bytes form the fourth group, the other six the last.
TEST(TraceHostText, FormatUuid) {
  const Common::Uuid uuid = {
      0x0E3F2A1C, 0x00AB, 0x4C0D, {0x9E, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD}};
  EXPECT_EQ(TraceHost::FormatUuid(uuid), "0E3F2A1C-00AB-4C0D-9E01-23456789ABCD");
}

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(TraceHostText, PackedDataReadBack) {
  const std::string document =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" "
      "?>\r\n<XML_SERIALIZER><PackedObject><Module>5</Module>"
      "<ErrorCode>4294967295</ErrorCode></PackedObject></XML_SERIALIZER>\r\n";
  const TraceHost::PackedData packed =
      TraceHost::DecodePackedData(Bytes("\xEF\xBB\xBF" + document));
  // The mark is reported by its flag and is no part of the text.
  EXPECT_TRUE(packed.byteOrderMark);
  EXPECT_EQ(packed.text, document);
  EXPECT_TRUE(packed.decoded);
  EXPECT_EQ(packed.module, 5u);
  // The largest value that fits 32 bits; 4294967296 is refused below.
  EXPECT_EQ(packed.errorCode, 4294967295u);

  struct Case {
    const char* label;
    std::string bytes;
  };
  // clang-format off
  const Case undecoded[] = {
      {"empty", ""},
      {"no PackedObject", "<Module>5</Module><ErrorCode>1</ErrorCode>"},
      {"a field missing", "<PackedObject><Module>5</Module></PackedObject>"},
      {"an empty field", "<PackedObject><Module></Module><ErrorCode>1</ErrorCode></PackedObject>"},
      {"beyond 32 bits", "<PackedObject><Module>4294967296</Module><ErrorCode>1</ErrorCode></PackedObject>"},
      {"not decimal", "<PackedObject><Module>0x5</Module><ErrorCode>1</ErrorCode></PackedObject>"},
      {"a field outside the object", "<PackedObject><Module>5</Module></PackedObject><ErrorCode>1</ErrorCode>"},
  };
  // clang-format on
  for (const Case& c : undecoded) {
    SCOPED_TRACE(c.label);
    const TraceHost::PackedData other = TraceHost::DecodePackedData(Bytes(c.bytes));
    EXPECT_FALSE(other.byteOrderMark);
    // The text is kept even when no fields could be read from it.
    EXPECT_EQ(other.text, c.bytes);
    EXPECT_FALSE(other.decoded);
  }
}

}  // namespace
