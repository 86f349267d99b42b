#include "identifiers/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "identifiers/random_source.h"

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

// This machine has a system generator, so the fallback must not be what fills.
TEST(FillRandom, DrawsFromTheSystemGeneratorWhenItExists) {
  unsigned char warmUp[1];
  Common::FillRandom(warmUp, sizeof(warmUp));  // set-up done, so it cannot reseed below
  Common::RandomSource::SeedFallback(1, 2, 3);
  std::vector<unsigned char> fromFallback(64);
  Common::RandomSource::FillFromFallback(fromFallback.data(), 64);
  Common::RandomSource::SeedFallback(1, 2, 3);
  std::vector<unsigned char> drawn(64);
  Common::FillRandom(drawn.data(), 64);
  EXPECT_NE(drawn, fromFallback);
}

// The path FillRandom takes when the process has no system generator.
std::vector<unsigned char> FallbackBytes(std::size_t length) {
  std::vector<unsigned char> bytes(length);
  Common::RandomSource::FillFromFallback(bytes.data(), static_cast<std::uint32_t>(length));
  return bytes;
}

TEST(FillFromFallback, IsSplitMix64) {
  // With every ingredient zero the state starts at zero; the published sequence of splitmix64
  // from seed 0 begins E220A8397B1DCDAF, 6E789E6AA1B965F4, 06C45D188009454F.
  Common::RandomSource::SeedFallback(0, 0, 0);
  EXPECT_EQ(FallbackBytes(3), (std::vector<unsigned char>{0xAF, 0xF4, 0x4F}));
}

TEST(FillFromFallback, FillsByteByByteFirstToLast) {
  for (std::uint32_t length : {0u, 1u, 16u, 1000u}) {
    SCOPED_TRACE(length);
    Common::RandomSource::SeedFallback(12345, 678, 9);
    std::vector<unsigned char> oneByOne;
    for (std::uint32_t i = 0; i < length; ++i) oneByOne.push_back(FallbackBytes(1)[0]);
    Common::RandomSource::SeedFallback(12345, 678, 9);
    std::vector<unsigned char> buffer = CanaryBuffer(length);
    Common::RandomSource::FillFromFallback(buffer.data(), length);
    EXPECT_TRUE(std::equal(oneByOne.begin(), oneByOne.end(), buffer.begin()));
    EXPECT_TRUE(GuardIntact(buffer, length));
  }
}

TEST(FillFromFallback, EveryIngredientOfTheSeedCounts) {
  struct Row {
    const char* what;
    std::uint64_t time, processId, counter;
  } const rows[] = {
      {"another second", 1700000001, 4242, 987654321},
      {"another process", 1700000000, 4243, 987654321},
      {"another instant", 1700000000, 4242, 987654322},
  };
  Common::RandomSource::SeedFallback(1700000000, 4242, 987654321);
  const std::vector<unsigned char> reference = FallbackBytes(16);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Common::RandomSource::SeedFallback(row.time, row.processId, row.counter);
    EXPECT_NE(FallbackBytes(16), reference);
  }
}

// Threads share one sequence and each fill takes a run of it for itself: together they draw
// exactly the runs that one thread would, none twice.
TEST(FillFromFallback, ThreadsDrawDisjointRunsOfOneSequence) {
  constexpr int kThreads = 4;
  constexpr int kFillsPerThread = 500;
  constexpr std::size_t kRun = 16;
  using Run = std::vector<unsigned char>;

  Common::RandomSource::SeedFallback(7, 8, 9);
  std::vector<Run> sequential;
  for (int i = 0; i < kThreads * kFillsPerThread; ++i) sequential.push_back(FallbackBytes(kRun));

  Common::RandomSource::SeedFallback(7, 8, 9);
  std::vector<std::vector<Run>> perThread(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&runs = perThread[t]] {
      for (int i = 0; i < kFillsPerThread; ++i) runs.push_back(FallbackBytes(kRun));
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<Run> concurrent;
  for (const std::vector<Run>& runs : perThread) {
    concurrent.insert(concurrent.end(), runs.begin(), runs.end());
  }

  std::sort(sequential.begin(), sequential.end());
  std::sort(concurrent.begin(), concurrent.end());
  EXPECT_EQ(concurrent, sequential);
  EXPECT_EQ(std::adjacent_find(sequential.begin(), sequential.end()), sequential.end());
}

}  // namespace
