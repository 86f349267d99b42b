#include "plugin/trace_render.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using Common::WideString;
using Hollin::TraceParameter;

TraceParameter Parameter(const char* name, std::uint32_t kind) {
  TraceParameter parameter{};
  parameter.name = name;
  parameter.kind = kind;
  parameter.padding = 0xCCCCCCCC;  // never read
  parameter.reserved = 0xDDDDDDDDDDDDDDDD;
  return parameter;
}
// Sets all 64 bits whatever the kind, so a case for a narrower kind can put noise in the upper
// bytes and show that it is ignored.
TraceParameter Bits(const char* name, std::uint32_t kind, std::uint64_t bits) {
  TraceParameter parameter = Parameter(name, kind);
  parameter.value.uint64 = bits;
  return parameter;
}
// The value is stored as a double for kTraceFloat too, which is why a float case can hold 1e100,
// far beyond the range of a 32-bit float.
TraceParameter Real(const char* name, std::uint32_t kind, double value) {
  TraceParameter parameter = Parameter(name, kind);
  parameter.value.real = value;
  return parameter;
}
// Only the pointer is stored, here and in Narrow, so the text must outlive the parameter; string
// literals and static arrays do.
TraceParameter Wide(const char* name, const Common::WideChar* text) {
  TraceParameter parameter = Parameter(name, Hollin::kTraceWideText);
  parameter.value.wide = text;
  return parameter;
}
TraceParameter Narrow(const char* name, const char* text) {
  TraceParameter parameter = Parameter(name, Hollin::kTraceNarrowText);
  parameter.value.narrow = text;
  return parameter;
}

struct ValueCase {
  const char* label;
  TraceParameter parameter;
  WideString expected;
};

TEST(RenderTraceValue, EveryKind) {
  // clang-format off
  const ValueCase cases[] = {
      {"int32 all bits", Bits("n", Hollin::kTraceInt32, 0xFFFFFFFF), HOLLIN_WIDE("-1")},
      {"int32 reads only the first 4 bytes", Bits("n", Hollin::kTraceInt32, 0xFFFFFFFF00000005),
       HOLLIN_WIDE("5")},
      {"int32 minimum", Bits("n", Hollin::kTraceInt32, 0x80000000), HOLLIN_WIDE("-2147483648")},
      {"uint32 all bits", Bits("n", Hollin::kTraceUInt32, 0xFFFFFFFF), HOLLIN_WIDE("4294967295")},
      {"uint32 reads only the first 4 bytes", Bits("n", Hollin::kTraceUInt32, 0x1000000007),
       HOLLIN_WIDE("7")},
      {"float exponent form", Real("x", Hollin::kTraceFloat, 1234567), HOLLIN_WIDE("1.23457e+006")},
      {"double exponent form", Real("x", Hollin::kTraceDouble, 1234567), HOLLIN_WIDE("1.23457e+006")},
      {"one half", Real("x", Hollin::kTraceFloat, 0.5), HOLLIN_WIDE("0.5")},
      {"one hundred", Real("x", Hollin::kTraceDouble, 100), HOLLIN_WIDE("100")},
      {"six digits without exponent", Real("x", Hollin::kTraceFloat, 123456), HOLLIN_WIDE("123456")},
      {"exponent 6", Real("x", Hollin::kTraceFloat, 1e6), HOLLIN_WIDE("1e+006")},
      {"exponent -4 stays fixed", Real("x", Hollin::kTraceFloat, 0.0001), HOLLIN_WIDE("0.0001")},
      {"exponent -5", Real("x", Hollin::kTraceFloat, -2.5e-5), HOLLIN_WIDE("-2.5e-005")},
      {"three-digit exponent", Real("x", Hollin::kTraceFloat, 1e100), HOLLIN_WIDE("1e+100")},
      {"zero", Real("x", Hollin::kTraceFloat, 0.0), HOLLIN_WIDE("0")},
      {"wide text with a quotation mark", Wide("s", HOLLIN_WIDE("say \"hi\"")),
       HOLLIN_WIDE("say \"hi\"")},
      {"null wide text", Wide("s", nullptr), HOLLIN_WIDE("")},
      {"int64 minimum", Bits("n", Hollin::kTraceInt64, 0x8000000000000000), HOLLIN_WIDE("-9223372036854775808")},
      {"uint64 maximum", Bits("n", Hollin::kTraceUInt64, ~std::uint64_t{0}),
       HOLLIN_WIDE("18446744073709551615")},
      {"narrow text above 0x7F is Latin-1", Narrow("s", "caf\xE9 \xFF\x80"),
       WideString{HOLLIN_WIDE("caf")} + Common::WideChar(0xE9) + HOLLIN_WIDE(' ') +
           Common::WideChar(0xFF) + Common::WideChar(0x80)},
      {"null narrow text", Narrow("s", nullptr), HOLLIN_WIDE("")},
      {"boolean true", Bits("b", Hollin::kTraceBoolean, 0xAB01), HOLLIN_WIDE("1")},
      {"boolean false", Bits("b", Hollin::kTraceBoolean, 0xFF00), HOLLIN_WIDE("0")},
      {"unknown kind", Bits("n", 9, 42), HOLLIN_WIDE("")},
      {"largest kind", Bits("n", 0xFFFFFFFF, 42), HOLLIN_WIDE("")},
  };
  // clang-format on
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Plugin::RenderTraceValue(c.parameter), c.expected);
  }
}

struct TextCase {
  const char* label;
  std::vector<TraceParameter> parameters;
  // Asks for a null pointer explicitly, since data() of an empty vector need not be null.
  bool nullPointer;
  // Kept apart from the vector's size so that a case can pass a count that is zero, negative or
  // below the array length.
  std::int32_t count;
  WideString expected;
};

TEST(RenderTraceText, Layout) {
  static const Common::WideChar kPath[] = HOLLIN_WIDE("C:\\data\\a \"b\".txt");
  // clang-format off
  const TextCase cases[] = {
      {"count 0", {Bits("n", Hollin::kTraceInt32, 1)}, false, 0, HOLLIN_WIDE("Copy failed")},
      {"null parameters", {}, true, 3, HOLLIN_WIDE("Copy failed")},
      {"negative count", {Bits("n", Hollin::kTraceInt32, 1)}, false, -1, HOLLIN_WIDE("Copy failed; ")},
      {"one parameter", {Bits("size", Hollin::kTraceUInt64, 42)}, false, 1,
       HOLLIN_WIDE("Copy failed; size=\"42\"")},
      {"two parameters, nothing escaped",
       {Wide("path", kPath), Bits("size", Hollin::kTraceUInt64, 42)}, false, 2,
       HOLLIN_WIDE("Copy failed; path=\"C:\\data\\a \"b\".txt\", size=\"42\"")},
      {"count below the array length", {Bits("a", 0, 1), Bits("b", 0, 2)}, false, 1,
       HOLLIN_WIDE("Copy failed; a=\"1\"")},
      {"unknown kind", {Bits("mode", 9, 7)}, false, 1, HOLLIN_WIDE("Copy failed; mode=\"\"")},
      {"null name", {Bits(nullptr, Hollin::kTraceInt32, 5)}, false, 1, HOLLIN_WIDE("Copy failed; =\"5\"")},
      {"Latin-1 name", {Bits("gr\xF6\xDF" "e", Hollin::kTraceInt32, 5)}, false, 1,
       WideString{HOLLIN_WIDE("Copy failed; gr")} + Common::WideChar(0xF6) + Common::WideChar(0xDF) +
           HOLLIN_WIDE("e=\"5\"")},
  };
  // clang-format on
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.label);
    const TraceParameter* parameters = c.nullPointer ? nullptr : c.parameters.data();
    EXPECT_EQ(Plugin::RenderTraceText(HOLLIN_WIDE("Copy failed"), parameters, c.count), c.expected);
  }
}

TEST(RenderTraceText, EmptyTextStillGetsItsParameters) {
  const TraceParameter parameter = Bits("n", Hollin::kTraceInt32, 3);
  // The separator depends on the parameters, not on the text, so an empty message starts with it.
  EXPECT_EQ(Plugin::RenderTraceText(HOLLIN_WIDE(""), &parameter, 1), HOLLIN_WIDE("; n=\"3\""));
}

// Never read: with parameters or without.
TEST(RenderTraceText, NullTextThrowsLogicError) {
  const TraceParameter parameter = Bits("n", Hollin::kTraceInt32, 3);
  EXPECT_THROW(Plugin::RenderTraceText(nullptr, nullptr, 0), std::logic_error);
  EXPECT_THROW(Plugin::RenderTraceText(nullptr, &parameter, 1), std::logic_error);
}

}  // namespace
