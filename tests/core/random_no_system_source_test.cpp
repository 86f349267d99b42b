// A process whose kernel has no getrandom: this executable defines the function itself, so the
// random source's calls end here instead of in the C library.

#include <sys/random.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/random.h"
#include "core/uuid.h"

namespace {
std::atomic<int> getrandomCalls{0};
}  // namespace

extern "C" ssize_t getrandom(void*, size_t, unsigned int) {
  getrandomCalls.fetch_add(1);
  errno = ENOSYS;
  return -1;
}

namespace {

std::vector<unsigned char> RandSequence(unsigned seed, std::size_t length) {
  std::srand(seed);
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i < length; ++i) {
    bytes.push_back(static_cast<unsigned char>(std::rand() & 0xFF));
  }
  return bytes;
}

TEST(FillRandomWithoutSystemSource, SeedsWithTimeAndFillsFromRandForGood) {
  constexpr std::size_t kLength = 64;
  std::vector<unsigned char> first(kLength + 8, 0xA5);
  std::time_t before = std::time(nullptr);
  Common::FillRandom(first.data(), kLength);  // the process's first call: set-up runs here
  std::time_t after = std::time(nullptr);
  for (std::size_t i = kLength; i < first.size(); ++i) EXPECT_EQ(first[i], 0xA5) << i;

  // The first bytes are the rand() sequence seeded with the time of the set-up.
  bool matchesATimeSeed = false;
  for (std::time_t t = before; t <= after; ++t) {
    std::vector<unsigned char> expected = RandSequence(static_cast<unsigned>(t), kLength);
    matchesATimeSeed |= std::equal(expected.begin(), expected.end(), first.begin());
  }
  EXPECT_TRUE(matchesATimeSeed);

  // Later calls go straight to rand(), and the absent generator is not asked again.
  int callsAfterSetUp = getrandomCalls.load();
  EXPECT_GE(callsAfterSetUp, 1);
  std::vector<unsigned char> expected = RandSequence(99, 1000);
  std::vector<unsigned char> buffer(1000);
  std::srand(99);
  Common::FillRandom(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
  EXPECT_EQ(buffer, expected);
  EXPECT_EQ(getrandomCalls.load(), callsAfterSetUp);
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
