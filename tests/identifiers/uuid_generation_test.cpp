#include "identifiers/uuid_generation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Common::FormatUuid;
using Common::GenerateUuid;
using Common::Uuid;

Uuid FromBytes(const unsigned char (&bytes)[16]) {
  Uuid uuid;
  std::memcpy(&uuid, bytes, sizeof(uuid));
  return uuid;
}

// The text form of a version-4 identifier: 8-4-4-4-12 upper-case digits, "4" opening the third
// group, one of 8, 9, A, B opening the fourth.
void ExpectVersion4Text(const std::string& text) {
  ASSERT_EQ(text.size(), 36u) << text;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      EXPECT_EQ(text[i], '-') << text;
    } else {
      EXPECT_NE(std::string("0123456789ABCDEF").find(text[i]), std::string::npos) << text;
    }
  }
  EXPECT_EQ(text[14], '4') << text;
  EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
}

TEST(FormatUuid, PrintsNumbersThenStorageOrderBytes) {
  struct Case {
    unsigned char bytes[16];
    const char* text;
  };
  const Case cases[] = {
      {{0}, "00000000-0000-0000-0000-000000000000"},
      {{0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD,
        0xEF},
       "12345678-9ABC-DEF0-0123-456789ABCDEF"},
      // High bits set everywhere: no sign extension, no wider output.
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF},
       "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"},
      // Leading zeros of every field are kept.
      {{0x01, 0, 0, 0, 0x02, 0, 0x03, 0, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B},
       "00000001-0002-0003-0405-060708090A0B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatUuid(FromBytes(c.bytes)), c.text);
  }
}

TEST(GenerateUuid, TenThousandAreVersion4DistinctAndUseEveryRandomBit) {
  constexpr int kCount = 10000;
  std::set<std::string> seen;
  unsigned char anySet[16] = {};
  unsigned char allSet[16];
  std::memset(allSet, 0xFF, sizeof(allSet));
  std::string previous;
  for (int i = 0; i < kCount; ++i) {
    Uuid uuid;
    GenerateUuid(uuid);
    EXPECT_EQ(uuid.data3 >> 12, 4);
    EXPECT_EQ(uuid.data4[0] >> 6, 2);
    std::string text = FormatUuid(uuid);
    ExpectVersion4Text(text);
    EXPECT_NE(text, previous);
    seen.insert(text);
    previous = text;

    unsigned char bytes[16];
    std::memcpy(bytes, &uuid, sizeof(bytes));
    for (int b = 0; b < 16; ++b) {
      anySet[b] |= bytes[b];
      allSet[b] &= bytes[b];
    }
    if (HasFailure()) break;  // one bad identifier is enough to read
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kCount));

  // Over 10 000 draws every random bit shows both values; only the version and variant bits
  // (byte 7 high nibble 0100, byte 8 top bits 10) are fixed.
  unsigned char fixedMask[16] = {};
  fixedMask[7] = 0xF0;
  fixedMask[8] = 0xC0;
  const unsigned char fixedValue7 = 0x40, fixedValue8 = 0x80;
  for (int b = 0; b < 16; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(anySet[b] | fixedMask[b], 0xFF);
    EXPECT_EQ(allSet[b] & static_cast<unsigned char>(~fixedMask[b]), 0);
  }
  EXPECT_EQ(anySet[7] & 0xF0, fixedValue7);
  EXPECT_EQ(allSet[7] & 0xF0, fixedValue7);
  EXPECT_EQ(anySet[8] & 0xC0, fixedValue8);
  EXPECT_EQ(allSet[8] & 0xC0, fixedValue8);
}

// Each test runs in its own process under ctest, so these threads make the process's first
// calls together; under ThreadSanitizer a set-up without its once-flag shows up as a race.
TEST(GenerateUuid, ConcurrentFirstUseFromSeveralThreads) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 200;
  std::vector<std::vector<Uuid>> results(kThreads);
  std::vector<std::thread> threads;
  std::atomic<int> ready{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i) {
        Uuid uuid;
        GenerateUuid(uuid);
        results[t].push_back(uuid);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::set<std::string> seen;
  for (const auto& perThread : results) {
    for (const Uuid& uuid : perThread) {
      std::string text = FormatUuid(uuid);
      ExpectVersion4Text(text);
      seen.insert(text);
    }
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

}  // namespace
