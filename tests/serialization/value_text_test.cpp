#include "serialization/value_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "serialization/wide_text_printer.h"

namespace {

using Serialization::FixedDoubleText;
using Serialization::SignedDecimalText;
using Serialization::UnsignedDecimalText;
using Serialization::WidenedBytes;
using TestSupport::Printable;

// The maximum of each width sits in the table, and 2^32 right after the 32-bit maximum: a
// conversion that dropped the upper half would print 0 there.
TEST(ValueText, UnsignedValuesOfEveryWidth) {
  const struct {
    std::uint64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {1, "1"},
      {std::numeric_limits<std::uint8_t>::max(), "255"},
      {std::numeric_limits<std::uint16_t>::max(), "65535"},
      {std::numeric_limits<std::uint32_t>::max(), "4294967295"},
      {std::uint64_t{1} << 32, "4294967296"},
      {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Printable(UnsignedDecimalText(c.value)), c.text);
  }
}

TEST(ValueText, NarrowUnsignedValuesAreZeroExtended) {
  // A caller passes the narrow value itself; zero extension must not turn 0xFFFF into -1.
  const std::uint16_t allOnes16 = 0xFFFF;
  const std::uint8_t allOnes8 = 0xFF;
  EXPECT_EQ(Printable(UnsignedDecimalText(allOnes16)), "65535");
  EXPECT_EQ(Printable(UnsignedDecimalText(allOnes8)), "255");
}

TEST(ValueText, SignedValuesAreSignExtended) {
  const std::int16_t minusOne16 = -1;
  const std::int32_t minusFive32 = -5;
  // The narrow constants widen to 64 bits here, in the table, keeping their sign. The 64-bit
  // minimum matters because its magnitude is one more than the signed maximum, so it cannot simply
  // be negated as a signed value.
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {minusOne16, "-1"},
      {minusFive32, "-5"},
      {std::numeric_limits<std::int16_t>::min(), "-32768"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Printable(SignedDecimalText(c.value)), c.text);
  }
}

TEST(ValueText, DoubleIsFixedWithSixDecimals) {
  // 1e-7 rounds down to zero, while 0.0000005000001 lies just above half of the last decimal and
  // rounds up to 0.000001.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.000000"},
      {1.5, "1.500000"},
      {-0.25, "-0.250000"},
      {1e-7, "0.000000"},
      {0.0000005000001, "0.000001"},
      {123456789.125, "123456789.125000"},
      {1e20, "100000000000000000000.000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Printable(FixedDoubleText(c.value)), c.text);
  }
}

TEST(ValueText, DoubleKeepsItsPointUnderAHostLocaleWithADecimalComma) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
#if defined(_WIN32)
  const char* commaLocale = "German_Germany.1252";
#else
  const char* commaLocale = "de_DE.UTF-8";
#endif
  if (std::setlocale(LC_ALL, commaLocale) == nullptr)
    GTEST_SKIP() << commaLocale << " is not installed";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  const std::string underLocale = Printable(FixedDoubleText(1.5));
  std::setlocale(LC_ALL, previous.c_str());
  ASSERT_STREQ(probe, "1,5") << "the locale does not use a decimal comma";
  EXPECT_EQ(underLocale, "1.500000");
}

TEST(ValueText, LargestDoubleIsWrittenInFullWithoutExponent) {
  const std::string expected =
      "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
      "86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
      "45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
      "168738177180919299881250404026184124858368.000000";
  // 309 digits, the point and six decimals; the negative value needs one character more.
  ASSERT_EQ(expected.size(), 316u);
  EXPECT_EQ(Printable(FixedDoubleText(DBL_MAX)), expected);
  EXPECT_EQ(Printable(FixedDoubleText(-DBL_MAX)), "-" + expected);
}

TEST(ValueText, InfinityAndNanGiveTheLibraryText) {
  // The wording belongs to the C library; it must still come out as a non-empty ASCII text, and
  // the negative infinity with its sign.
  const std::string positive = Printable(FixedDoubleText(HUGE_VAL));
  const std::string negative = Printable(FixedDoubleText(-HUGE_VAL));
  const std::string nan = Printable(FixedDoubleText(std::nan("")));
  for (const std::string& text : {positive, negative, nan}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(text.empty());
    // Printable writes this prefix for each unit outside 0x20 to 0x7E, so its absence proves plain
    // ASCII.
    EXPECT_EQ(text.find("\\u"), std::string::npos);
  }
  EXPECT_EQ(negative, "-" + positive);
}

TEST(ValueText, BytesWidenToTheirOwnValueUpToTheFirstZero) {
  // Bytes from 0x80 up must not be sign-extended: 0x80 becomes 0080, not FF80. 0x7F is escaped
  // only because Printable does not count it as printable. The last case passes a bare pointer, so
  // the text ends at the inner NUL.
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"", ""},
      {"AB", "AB"},
      {"A\xE9", "A\\u00E9"},
      {"\x7F\x80\xFF", "\\u007F\\u0080\\u00FF"},
      {"ab\0cd", "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Printable(WidenedBytes(c.bytes)), c.text);
  }
}

}  // namespace
