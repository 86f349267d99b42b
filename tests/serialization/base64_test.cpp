#include "serialization/base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "serialization/wide_text_printer.h"
#include "streams/buf_ifile.h"
#include "support/base64_reference.h"

namespace {

using Serialization::AppendBase64;
using Serialization::EncodeBase64;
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
    // clang-format off
  } cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Base64Of(BytesOf(c.input)), c.output);
  }
}

TEST(Base64, EveryDigitAndBothPaddingsOfHighBytes) {
  const struct {
    std::vector<unsigned char> input;
    const char* output;
    // clang-format off
  } cases[] = {
      {{0x00, 0x00, 0x00}, "AAAA"},
      {{0xFF, 0xFF, 0xFF}, "////"},
      {{0xFB, 0xEF, 0xBE}, "++++"},
      {{0xFF}, "/w=="},
      {{0xFF, 0xFF}, "//8="},
      {{0x03}, "Aw=="},
      {{0x00, 0x0F}, "AA8="},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    EXPECT_EQ(Base64Of(c.input), c.output);
  }
}

// The multipliers 1, 3 and 5 are odd, so each round holds all 256 byte values in a different
// order. Prefix lengths grow by 97, which leaves remainder 1 modulo 3, so the cases cycle through
// no padding, two pad characters and one.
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

// The empty append comes after a padded result, and must add neither digits nor padding.
TEST(Base64, AppendsBehindExistingText) {
  Common::WideString text = HOLLIN_WIDE("x:");
  const unsigned char bytes[] = {'f', 'o'};
  AppendBase64(bytes, sizeof bytes, text);
  AppendBase64(bytes, 0, text);
  EXPECT_EQ(Printable(text), "x:Zm8=");
}

// The i / 251 term keeps the pattern from repeating every 256 bytes. Without it all 1536-byte
// chunks would be equal, and a chunk encoded twice or out of order would go unnoticed; with it,
// byte 0 is 0 and byte 1536 is 6.
std::vector<unsigned char> PatternBytes(std::size_t length) {
  std::vector<unsigned char> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
  return bytes;
}

TEST(Base64FromStream, ChunkBoundariesGiveTheBase64OfTheWholeInput) {
  const std::size_t lengths[] = {0, 1, 2, 3, 1535, 1536, 1537, 3071, 3072, 3073, 10000};
  for (const std::size_t length : lengths) {
    SCOPED_TRACE(length);
    const std::vector<unsigned char> bytes = PatternBytes(length);
    Common::buf_ifile<unsigned char> input(bytes.data(), bytes.size(), false);
    // The old content must vanish: the stream form replaces its output, where AppendBase64 extends
    // it.
    Common::WideString text = HOLLIN_WIDE("replaced");
    EncodeBase64(input, text);
    const std::string base64 = Printable(text);
    EXPECT_EQ(base64, TestSupport::ReferenceBase64(bytes.data(), bytes.size()));
    // Each started group of three bytes gives four characters: 1537 bytes make 513 groups and 2052
    // characters.
    EXPECT_EQ(base64.size(), (length + 2) / 3 * 4);
    // Padding only at the very end, never at a chunk boundary.
    const std::size_t firstPad = base64.find('=');
    if (firstPad != std::string::npos) {
      EXPECT_GE(firstPad, base64.size() - 2);
    }
  }
}

TEST(Base64FromStream, SizesNamedForTheChunk) {
  const struct {
    std::size_t length;
    std::size_t characters;
    const char* ending;
  } cases[] = {{1535, 2048, "="}, {1536, 2048, ""}, {1537, 2052, "=="}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::vector<unsigned char> bytes = PatternBytes(c.length);
    Common::buf_ifile<unsigned char> input(bytes.data(), bytes.size(), false);
    Common::WideString text;
    EncodeBase64(input, text);
    const std::string base64 = Printable(text);
    ASSERT_EQ(base64.size(), c.characters);
    const std::size_t pads = std::string(c.ending).size();
    // With an empty ending, pads is 0 and substr starts at the very end, which is valid and yields
    // an empty string. The next check then looks at the last character itself.
    EXPECT_EQ(base64.substr(base64.size() - pads), c.ending);
    EXPECT_NE(base64[base64.size() - pads - 1], '=');
  }
}

// A sign-extended 0xFF would spill one bits into the neighbouring digits.
TEST(Base64FromStream, NarrowCharsAboveSevenBitsEncodeAsBytes) {
  // Packed errors come as a block of char, which is signed here.
  const char bytes[] = {'\xFF', '\xFE', '\x80', 'a'};
  Common::buf_ifile<char> input(bytes, sizeof bytes, false);
  Common::WideString text;
  EncodeBase64(input, text);
  EXPECT_EQ(Printable(text), "//6AYQ==");
}

// Delivers at most `limit` bytes per read and logs how many were asked for.
class TrickleInput : public Common::i_file {
 public:
  TrickleInput(std::vector<unsigned char> bytes, std::uint64_t limit)
      : bytes_(std::move(bytes)), limit_(limit) {}

  void read(void* buffer, std::uint64_t count, std::uint64_t* got) override {
    asked.push_back(count);
    const std::uint64_t left = bytes_.size() - position_;
    *got = std::min({count, limit_, left});
    std::memcpy(buffer, bytes_.data() + position_, *got);
    position_ += *got;
    // Set after the copy and the position update, so only the reported count is false; the buffer
    // never receives more than count bytes.
    if (overclaim) *got = count + 1;
  }

  std::vector<std::uint64_t> asked;
  bool overclaim = false;  // report one byte more than asked for

 private:
  std::vector<unsigned char> bytes_;
  std::uint64_t limit_;
  std::size_t position_ = 0;
};

TEST(Base64FromStream, ReadsWholeChunksUntilOneComesBackShort) {
  const std::vector<unsigned char> bytes = PatternBytes(4000);
  TrickleInput whole(bytes, 1536);
  Common::WideString text;
  EncodeBase64(whole, text);
  // 4000 bytes arrive as 1536, 1536 and 928; the short third read ends the input without a fourth
  // request.
  EXPECT_EQ(whole.asked, (std::vector<std::uint64_t>{1536, 1536, 1536}));
  EXPECT_EQ(Printable(text), TestSupport::ReferenceBase64(bytes.data(), bytes.size()));

  // A stream that delivers less than a chunk has reached its end as far as the encoder knows.
  TrickleInput trickle(bytes, 1000);
  EncodeBase64(trickle, text);
  EXPECT_EQ(trickle.asked, (std::vector<std::uint64_t>{1536}));
  EXPECT_EQ(Printable(text), TestSupport::ReferenceBase64(bytes.data(), 1000));
}

TEST(Base64FromStream, StreamClaimingMoreThanAskedEndsAfterTheChunk) {
  const std::vector<unsigned char> bytes = PatternBytes(5000);
  TrickleInput input(bytes, 1536);
  input.overclaim = true;
  Common::WideString text;
  EncodeBase64(input, text);
  // The claimed 1537 differs from the 1536 asked for, so reading stops, yet only the 1536 bytes
  // that fit the chunk may be encoded.
  EXPECT_EQ(input.asked.size(), 1u);
  EXPECT_EQ(Printable(text), TestSupport::ReferenceBase64(bytes.data(), 1536));
}

TEST(Base64FromStream, ExactMultipleOfTheChunkAsksOnceMoreAndGetsNothing) {
  const std::vector<unsigned char> bytes = PatternBytes(3072);
  TrickleInput input(bytes, 1536);
  Common::WideString text;
  EncodeBase64(input, text);
  // Two full reads cannot reveal the end; the third returns 0 bytes and must add nothing to the
  // 4096 characters.
  EXPECT_EQ(input.asked.size(), 3u);
  EXPECT_EQ(text.size(), 4096u);
}

}  // namespace
