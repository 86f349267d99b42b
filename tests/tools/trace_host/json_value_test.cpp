// trace-host's JSON reader: what a script line may hold, and where and why a bad one fails.

#include <gtest/gtest.h>

#include <string>

#include "json_value.h"
#include "utf.h"

namespace {

using TraceHost::JsonValue;

// Checks members by index for their order and through Find for lookup by name; `b` stays ahead of
// `a` because nothing is sorted. The raw string literal passes the escapes to the parser
// untouched.
TEST(TraceHostJson, ReadsNestedValuesWithMembersInOrder) {
  JsonValue value;
  std::string reason;
  ASSERT_TRUE(TraceHost::ParseJson(
      R"( {"b":[true,false,null],"a":{"n":-0.5e+3},"s":"x\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00"} )",
      value, reason))
      << reason;
  ASSERT_EQ(value.type, JsonValue::Type::Object);
  ASSERT_EQ(value.members.size(), 3u);
  EXPECT_EQ(value.members[0].first, "b");
  EXPECT_EQ(value.members[1].first, "a");
  const JsonValue* list = value.Find("b");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->items.size(), 3u);
  EXPECT_TRUE(list->items[0].boolean);
  EXPECT_EQ(list->items[1].type, JsonValue::Type::Boolean);
  EXPECT_FALSE(list->items[1].boolean);
  EXPECT_EQ(list->items[2].type, JsonValue::Type::Null);
  // Numbers stay text, so sign, fraction and exponent survive until a caller converts them to the
  // type it needs.
  EXPECT_EQ(value.Find("a")->Find("n")->number, "-0.5e+3");  // as written
  EXPECT_EQ(TraceHost::ToUtf8(value.Find("s")->string), "x\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(value.Find("c"), nullptr);
}

// Such an escape is valid here and gives one unit, while the same surrogate written as raw bytes
// is refused in the next test.
TEST(TraceHostJson, AnEscapedUnpairedSurrogateIsKept) {
  JsonValue value;
  std::string reason;
  ASSERT_TRUE(TraceHost::ParseJson(R"("\udc00")", value, reason)) << reason;
  ASSERT_EQ(value.string.size(), 1u);
  EXPECT_EQ(static_cast<unsigned>(value.string[0]), 0xDC00u);
}

// Columns count bytes from 1. Input that ends too early is reported one past its last byte: an
// unclosed `{"a":"b}` has 8 bytes and fails at column 9. A text with bad UTF-8 is reported at its
// closing quotation mark, so `{"a":"`, the bytes C3 and `(`, then the mark give column 9.
TEST(TraceHostJson, RefusesWithColumnAndReason) {
  struct Case {
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {R"({"call":"message","text":"a")", "column 29: expected ',' or '}' in an object"},
      {R"({"call":"message","text":"a"} x)", "column 31: text after the value"},
      {R"({"text":"a","text":"b"})", "column 13: member \"text\" given twice"},
      {R"({a:1})", "column 2: expected a member name in quotation marks"},
      {R"({"a" 1})", "column 6: expected ':' after a member name"},
      {R"({"a":})", "column 6: unexpected character"},
      {R"([1 2])", "column 4: expected ',' or ']' in an array"},
      {R"({"a":tru})", "column 6: unknown word"},
      {R"({"a":01})", "column 7: a number with a leading zero"},
      {R"({"a":-})", "column 7: a number without digits"},
      {R"({"a":1.})", "column 8: a number without digits after its point"},
      {R"({"a":1e})", "column 8: a number without digits in its exponent"},
      {R"({"a":"\x"})", "column 8: an unknown escape in a text"},
      {R"({"a":"\u12"})", "column 11: \\u needs four hexadecimal digits"},
      {"{\"a\":\"\x01\"}", "column 7: a control character inside a text"},
      {"{\"a\":\"\xC3(\"}", "column 9: a text that is not UTF-8"},
      {"{\"a\":\"\xED\xA0\x80\"}", "column 10: a text that is not UTF-8"},  // an encoded surrogate
      {R"({"a":"b})", "column 9: a text without its closing quotation mark"},
      {"", "column 1: a value is missing"},
      {std::string(257, '['), "column 257: nested deeper than 256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    JsonValue value;
    std::string reason;
    EXPECT_FALSE(TraceHost::ParseJson(c.text, value, reason));
    // The wording is compared exactly, so a changed message needs its row changed too.
    EXPECT_EQ(reason, c.reason);
  }
}

// Together with the 257 brackets refused above, this pins the limit from both sides: 256 levels
// pass and the next one fails.
TEST(TraceHostJson, NestsUpToTheLimit) {
  const std::string text = std::string(256, '[') + std::string(256, ']');
  JsonValue value;
  std::string reason;
  EXPECT_TRUE(TraceHost::ParseJson(text, value, reason)) << reason;
}

}  // namespace
