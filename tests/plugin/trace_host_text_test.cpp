// How the demo host writes events: JSON string escaping and UTC dates.

#include <gtest/gtest.h>

#include <string>

#include "../../tools/trace-host/event_text.h"

namespace {

TEST(TraceHostText, JsonString) {
  struct Case {
    const char* label;
    std::wstring text;
    std::string expected;
  };
  // The surrogate pair D83D DE00 combines to U+1F600, four UTF-8 bytes, while a lone surrogate
  // becomes U+FFFD, the bytes EF BF BD. The null character is appended separately because a string
  // built from a plain literal would end at it.
  const Case cases[] = {
      {"plain", L"abc", "\"abc\""},
      {"quotation mark and backslash", L"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"named control characters", L"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {"other control characters", std::wstring(L"\x01\x1F", 2) + L'\0', "\"\\u0001\\u001F\\u0000\""},
      {"two and three UTF-8 bytes", L"\u00E9\u2192", "\"\xC3\xA9\xE2\x86\x92\""},
      {"surrogate pair", L"\xD83D\xDE00", "\"\xF0\x9F\x98\x80\""},
      {"unpaired surrogates", L"\xDE00x\xD83D", "\"\xEF\xBF\xBDx\xEF\xBF\xBD\""},
      {"slash and DEL stay", L"/\x7F", "\"/\x7F\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(TraceHost::JsonString(c.text), c.expected);
  }
}

TEST(TraceHostText, UtcDateTime) {
  EXPECT_EQ(TraceHost::UtcDateTime(0), "1970-01-01 00:00:00");
  EXPECT_EQ(TraceHost::UtcDateTime(1000000000), "2001-09-09 01:46:40");
  // 2000 is divisible by 400 and has a leap day. 2100 is divisible by 100 but not by 400, so the
  // second after 28 February 23:59:59 falls on 1 March.
  EXPECT_EQ(TraceHost::UtcDateTime(951782400), "2000-02-29 00:00:00");
  EXPECT_EQ(TraceHost::UtcDateTime(4107542399), "2100-02-28 23:59:59");
  EXPECT_EQ(TraceHost::UtcDateTime(4107542400), "2100-03-01 00:00:00");
}

}  // namespace
