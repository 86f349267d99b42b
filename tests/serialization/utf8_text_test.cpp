#include "serialization/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Serialization::AppendUtf8;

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
    std::string out = "x";
    AppendUtf8(out, static_cast<Common::WideChar>(c.unit));
    EXPECT_EQ(Hex(out), "78 " + std::string(c.bytes));
  }
}

TEST(Utf8Text, SurrogatePairBecomesTwoThreeByteSequences) {
  // U+1F600 is D83D DE00 in UTF-16; unit by unit it gives six bytes, not the four-byte form.
  std::string out;
  AppendUtf8(out, static_cast<Common::WideChar>(0xD83D));
  AppendUtf8(out, static_cast<Common::WideChar>(0xDE00));
  EXPECT_EQ(Hex(out), "ED A0 BD ED B8 80");
}

}  // namespace
