#include "serialization/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Serialization::AppendUtf8;
using Serialization::Utf8Size;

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
