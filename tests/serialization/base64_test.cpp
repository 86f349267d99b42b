#include "serialization/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "serialization/base64_reference.h"
#include "serialization/wide_text_printer.h"

namespace {

using Serialization::AppendBase64;
using TestSupport::Printable;

std::string Base64Of(const std::vector<unsigned char>& bytes) {
  Common::WideString text;
  AppendBase64(bytes.data(), bytes.size(), text);
  return Printable(text);
}

std::vector<unsigned char> BytesOf(const char* text) {
  return std::vector<unsigned char>(text, text + std::strlen(text));
}

TEST(Base64, Rfc4648TestVectors) {
  const struct {
    const char* input;
    const char* output;
  } cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Base64Of(BytesOf(c.input)), c.output);
  }
}

TEST(Base64, EveryDigitAndBothPaddingsOfHighBytes) {
  const struct {
    std::vector<unsigned char> input;
    const char* output;
  } cases[] = {
      {{0x00, 0x00, 0x00}, "AAAA"},
      {{0xFF, 0xFF, 0xFF}, "////"},
      {{0xFB, 0xEF, 0xBE}, "++++"},
      {{0xFF}, "/w=="},
      {{0xFF, 0xFF}, "//8="},
      {{0x03}, "Aw=="},
      {{0x00, 0x0F}, "AA8="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    EXPECT_EQ(Base64Of(c.input), c.output);
  }
}

TEST(Base64, AllByteValuesMatchTheBitwiseReference) {
  std::vector<unsigned char> bytes;
  for (int round = 0; round < 3; ++round)
    for (int value = 0; value < 256; ++value)
      bytes.push_back(static_cast<unsigned char>(value * (2 * round + 1)));
  for (std::size_t length = 0; length <= bytes.size(); length += 97) {
    SCOPED_TRACE(length);
    const std::vector<unsigned char> prefix(bytes.begin(), bytes.begin() + length);
    EXPECT_EQ(Base64Of(prefix), TestSupport::ReferenceBase64(prefix.data(), prefix.size()));
  }
}

TEST(Base64, AppendsBehindExistingText) {
  Common::WideString text = HOLLIN_WIDE("x:");
  const unsigned char bytes[] = {'f', 'o'};
  AppendBase64(bytes, sizeof bytes, text);
  AppendBase64(bytes, 0, text);
  EXPECT_EQ(Printable(text), "x:Zm8=");
}

}  // namespace
