#include "core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/random_source.h"

namespace {

constexpr unsigned char kCanary = 0xA5;
constexpr std::size_t kGuard = 16;

// A buffer of `length` bytes followed by guard bytes, everything set to the canary.
std::vector<unsigned char> CanaryBuffer(std::size_t length) {
  return std::vector<unsigned char>(length + kGuard, kCanary);
}

bool GuardIntact(const std::vector<unsigned char>& buffer, std::size_t length) {
  return std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(length), buffer.end(),
                     [](unsigned char byte) { return byte == kCanary; });
}

TEST(FillRandom, LengthZeroLeavesBufferUntouched) {
  std::vector<unsigned char> buffer = CanaryBuffer(0);
  Common::FillRandom(buffer.data(), 0);
  EXPECT_TRUE(GuardIntact(buffer, 0));
}

TEST(FillRandom, FillsExactlyTheRequestedLength) {
  for (std::uint32_t length : {1u, 15u, 16u, 17u, 255u, 256u, 257u, 4096u}) {
    SCOPED_TRACE(length);
    std::vector<unsigned char> buffer = CanaryBuffer(length);
    Common::FillRandom(buffer.data(), length);
    EXPECT_TRUE(GuardIntact(buffer, length));
    if (length >= 16) {
      // 16 random bytes all equal to the canary: probability 2^-128.
      auto canaries = std::count(buffer.begin(), buffer.begin() + length, kCanary);
      EXPECT_LT(canaries, static_cast<std::ptrdiff_t>(length));
    }
  }
}

TEST(FillRandom, TwoDrawsDiffer) {
  unsigned char first[32], second[32];
  Common::FillRandom(first, sizeof(first));
  Common::FillRandom(second, sizeof(second));
  EXPECT_FALSE(std::equal(std::begin(first), std::end(first), std::begin(second)));
}

// This machine has a system generator, so the C library's generator must not be what fills.
TEST(FillRandom, DrawsFromTheSystemGeneratorWhenItExists) {
  unsigned char warmUp[1];
  Common::FillRandom(warmUp, sizeof(warmUp));  // set-up done, so it cannot reseed below
  std::srand(777);
  std::vector<unsigned char> fromRand(64);
  Common::RandomSource::FillFromCRandom(fromRand.data(), 64);
  std::srand(777);
  std::vector<unsigned char> drawn(64);
  Common::FillRandom(drawn.data(), 64);
  EXPECT_NE(drawn, fromRand);
}

// The path FillRandom takes when the process has no system generator.
TEST(FillFromCRandom, FillsWholeBufferFromRandFirstToLast) {
  for (std::uint32_t length : {0u, 1u, 16u, 1000u}) {
    SCOPED_TRACE(length);
    std::srand(12345);
    std::vector<unsigned char> expected;
    for (std::uint32_t i = 0; i < length; ++i) {
      expected.push_back(static_cast<unsigned char>(std::rand() & 0xFF));
    }
    std::vector<unsigned char> buffer = CanaryBuffer(length);
    std::srand(12345);
    Common::RandomSource::FillFromCRandom(buffer.data(), length);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin()));
    EXPECT_TRUE(GuardIntact(buffer, length));
  }
}

}  // namespace
