#include "errors/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Common::AppendUtf8;
using Common::Utf8Size;
using Common::WideString;

// The largest size_t, used as "no limit": the conversion then ends at the terminating zero.
constexpr std::size_t kAll = static_cast<std::size_t>(-1);

TEST(Utf8ToWide, DecodesOrReplacesEachByte) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t maxCount;
    WideString expected;
    bool valid;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"ascii", "abc", kAll, HOLLIN_WIDE("abc"), true},
      {"euro sign", "\xE2\x82\xAC", kAll, {0x20AC}, true},
      {"overlong after E0", "\xE0\x80\x80", kAll, HOLLIN_WIDE("???"), false},
      {"smallest three-byte", "\xE0\xA0\x80", kAll, {0x0800}, true},
      {"two-byte bounds", "\xC2\x80\xDF\xBF", kAll, {0x80, 0x7FF}, true},
      {"C0 and C1 leads", "\xC0\x80\xC1\xBF", kAll, HOLLIN_WIDE("????"), false},
      {"four-byte lead", "\xF0\x9F\x98\x80", kAll, HOLLIN_WIDE("????"), false},
      {"surrogates pass one by one", "\xED\xA0\xBD\xED\xB8\x80", kAll, {0xD83D, 0xDE00}, true},
      {"stray continuation", "a\x80" "b", kAll, HOLLIN_WIDE("a?b"), false},
      {"lead without continuation", "\xE2\x82z", kAll, HOLLIN_WIDE("??z"), false},
      {"lead at the end", "x\xC3", kAll, HOLLIN_WIDE("x?"), false},
      {"stops at 0x00", std::string("ab\0\xFF", 4), kAll, HOLLIN_WIDE("ab"), true},
      {"stops at maxCount", "abcdef", 3, HOLLIN_WIDE("abc"), true},
      {"maxCount cuts a sequence", "\xE2\x82\xAC", 2, HOLLIN_WIDE("??"), false},
      {"empty", "", kAll, {}, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WideString out = HOLLIN_WIDE("previous");
    // Exactly sized, unterminated where maxCount ends inside: nothing beyond may be read.
    const std::vector<char> input(c.bytes.begin(), c.bytes.end());
    // The vector holds no terminator, so kAll has to become its real size here, or the decoder
    // would run past the end.
    const std::size_t count = c.maxCount == kAll ? input.size() : c.maxCount;
    EXPECT_EQ(Common::Utf8ToWide(out, input.data(), count), c.valid);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(Utf8ToWide, NullTextIsEmpty) {
  WideString out = HOLLIN_WIDE("x");
  EXPECT_TRUE(Common::Utf8ToWide(out, nullptr, kAll));
  EXPECT_TRUE(out.empty());
}

TEST(WideToUtf8, EncodesEachUnitOnItsOwn) {
  struct Case {
    WideString text;
    std::size_t maxCount;
    std::string expected;
  };
  // Here maxCount counts 16-bit units, not bytes. The pairs 0x7F/0x80 and 0x7FF/0x800 sit on
  // either side of the steps from one to two and from two to three bytes.
  const std::vector<Case> cases = {
      {HOLLIN_WIDE("A"), kAll, "A"},
      {{0x7F, 0x80}, kAll, "\x7F\xC2\x80"},
      {{0x7FF, 0x800}, kAll, "\xDF\xBF\xE0\xA0\x80"},
      {{0xFFFF}, kAll, "\xEF\xBF\xBF"},
      {{0xD83D, 0xDE00}, kAll, "\xED\xA0\xBD\xED\xB8\x80"},
      {HOLLIN_WIDE("abc"), 2, "ab"},
      {{}, kAll, ""},
  };
  for (const Case& c : cases) {
    std::string out = "previous";
    Common::WideToUtf8(out, c.text.c_str(), c.maxCount);
    EXPECT_EQ(out, c.expected);
    WideString back;
    EXPECT_TRUE(Common::Utf8ToWide(back, out.c_str(), kAll));
    // The limit shortens the expected text as well: "abc" with 2 comes back as "ab", while substr
    // with kAll keeps everything.
    EXPECT_EQ(back, c.text.substr(0, c.maxCount));
  }
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const char byte : bytes) {
    const unsigned value = static_cast<unsigned char>(byte);
    if (!out.empty()) out.push_back(' ');
    out.push_back(digits[value >> 4]);
    out.push_back(digits[value & 15]);
  }
  return out;
}

struct UnitCase {
  unsigned unit;
  const char* bytes;
};

// Every length boundary, and surrogates, which are never paired.
const UnitCase kUnitCases[] = {
    {0x0000, "00"},       {0x0041, "41"},       {0x007F, "7F"},       {0x0080, "C2 80"},
    {0x00E9, "C3 A9"},    {0x07FF, "DF BF"},    {0x0800, "E0 A0 80"}, {0x20AC, "E2 82 AC"},
    {0x200B, "E2 80 8B"}, {0xD800, "ED A0 80"}, {0xDBFF, "ED AF BF"}, {0xDC00, "ED B0 80"},
    {0xDFFF, "ED BF BF"}, {0xFEFF, "EF BB BF"}, {0xFFFF, "EF BF BF"},
};

TEST(Utf8Text, EachCodeUnitOnItsOwn) {
  for (const UnitCase& c : kUnitCases) {
    SCOPED_TRACE(c.bytes);
    const auto unit = static_cast<Common::WideChar>(c.unit);
    std::string out = "x";
    AppendUtf8(out, &unit, 1);
    EXPECT_EQ(Hex(out), "78 " + std::string(c.bytes));
    EXPECT_EQ(Utf8Size(&unit, 1), out.size() - 1);
  }
}

TEST(Utf8Text, SurrogatePairBecomesTwoThreeByteSequences) {
  // U+1F600 is D83D DE00 in UTF-16; unit by unit it gives six bytes, not the four-byte form.
  const Common::WideChar pair[] = {0xD83D, 0xDE00};
  std::string out;
  AppendUtf8(out, pair, 2);
  EXPECT_EQ(Hex(out), "ED A0 BD ED B8 80");
  EXPECT_EQ(Utf8Size(pair, 2), 6u);
}

// One growth for the whole text: every length class in one call, and a NUL kept.
TEST(Utf8Text, TextOfMixedLengthsInOneCall) {
  const Common::WideChar text[] = {'a', 0x00E9, 0x20AC, 0, 'z'};
  std::string out = "x";
  AppendUtf8(out, text, 5);
  EXPECT_EQ(Hex(out), "78 61 C3 A9 E2 82 AC 00 7A");
  EXPECT_EQ(Utf8Size(text, 5), 8u);
}

}  // namespace
