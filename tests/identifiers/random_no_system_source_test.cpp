// A process whose kernel has no getrandom: this executable defines the function itself, so the
// random source's calls end here instead of in the C library.

#include <sys/random.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "identifiers/random.h"
#include "identifiers/random_source.h"
#include "identifiers/uuid_generation.h"

namespace {
std::atomic<int> getrandomCalls{0};
}  // namespace

extern "C" ssize_t getrandom(void*, size_t, unsigned int) {
  getrandomCalls.fetch_add(1);
  errno = ENOSYS;
  return -1;
}

namespace {

TEST(FillRandomWithoutSystemSource, FillsFromTheFallbackForGood) {
  constexpr std::size_t kLength = 64;
  std::vector<unsigned char> first(kLength + 8, 0xA5);
  Common::FillRandom(first.data(), kLength);  // the process's first call: set-up runs here
  for (std::size_t i = kLength; i < first.size(); ++i) EXPECT_EQ(first[i], 0xA5) << i;
  EXPECT_LT(std::count(first.begin(), first.begin() + kLength, 0xA5), static_cast<long>(kLength));

  // Later calls go straight to the fallback, and the absent generator is not asked again.
  int callsAfterSetUp = getrandomCalls.load();
  EXPECT_GE(callsAfterSetUp, 1);
  Common::RandomSource::SeedFallback(99, 98, 97);
  std::vector<unsigned char> expected(1000);
  Common::RandomSource::FillFromFallback(expected.data(),
                                         static_cast<std::uint32_t>(expected.size()));
  Common::RandomSource::SeedFallback(99, 98, 97);
  std::vector<unsigned char> buffer(1000);
  Common::FillRandom(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
  EXPECT_EQ(buffer, expected);
  EXPECT_EQ(getrandomCalls.load(), callsAfterSetUp);
}

TEST(FillRandomWithoutSystemSource, ThreadsGetDistinctIdentifiers) {
  constexpr int kThreads = 4;
  std::vector<std::string> identifiers(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&text = identifiers[t]] {
      Common::Uuid uuid;
      Common::GenerateUuid(uuid);
      text = Common::FormatUuid(uuid);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(std::set<std::string>(identifiers.begin(), identifiers.end()).size(),
            identifiers.size());
}

TEST(FillRandomWithoutSystemSource, IdentifiersAreStillVersion4) {
  for (int i = 0; i < 1000; ++i) {
    Common::Uuid uuid;
    Common::GenerateUuid(uuid);
    std::string text = Common::FormatUuid(uuid);
    ASSERT_EQ(text[14], '4') << text;
    ASSERT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
  }
}

}  // namespace
