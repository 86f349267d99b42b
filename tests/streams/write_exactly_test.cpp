#include "streams/write_exactly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Common::o_file;
using Common::WriteExactly;

// Accepts at most `limit` bytes of each write and keeps them; reports `claim` instead when set.
class ShortWriteStream : public o_file {
 public:
  explicit ShortWriteStream(std::uint64_t limit) : limit_(limit) {}

  void write(const void* data, std::uint64_t count, std::uint64_t* written) override {
    const std::uint64_t accepted = std::min(count, limit_);
    const char* bytes = static_cast<const char*>(data);
    kept.append(bytes, bytes + accepted);
    *written = claim ? claim : accepted;
  }

  std::string kept;
  std::uint64_t claim = 0;

 private:
  std::uint64_t limit_;
};

const std::string kHundredBytes = [] {
  std::string text;
  for (int i = 0; i < 100; ++i) text.push_back(static_cast<char>('A' + i % 26));
  return text;
}();

TEST(WriteExactly, ShortWriteRecordsDiskFull) {
  ShortWriteStream stream(60);
  WriteExactly(stream, kHundredBytes.data(), 100);
  ASSERT_TRUE(stream.has_error());
  EXPECT_EQ(stream.error.code(), 0x00040004u);
  EXPECT_NE(stream.error.lineTag(), 0u);
  EXPECT_TRUE(stream.error.Message().empty());  // until the catalog is part of the library
  EXPECT_EQ(stream.kept, kHundredBytes.substr(0, 60));
}

TEST(WriteExactly, FirstShortWriteStaysAndLaterBlocksAreStillWritten) {
  ShortWriteStream stream(60);
  WriteExactly(stream, kHundredBytes.data(), 100);
  const Common::ErrorRecord* first = stream.error.Record();
  WriteExactly(stream, "xyz", 3);
  WriteExactly(stream, kHundredBytes.data(), 70);
  EXPECT_EQ(stream.error.Record(), first);
  EXPECT_EQ(stream.kept, kHundredBytes.substr(0, 60) + "xyz" + kHundredBytes.substr(0, 60));
}

TEST(WriteExactly, BlocksWrittenInFullRecordNothing) {
  const std::uint64_t lengths[] = {0, 1, 59, 60};
  ShortWriteStream stream(60);
  std::string expected;
  for (const std::uint64_t length : lengths) {
    SCOPED_TRACE(length);
    WriteExactly(stream, kHundredBytes.data(), length);
    expected += kHundredBytes.substr(0, length);
    EXPECT_FALSE(stream.has_error());
  }
  EXPECT_EQ(stream.kept, expected);
}

TEST(WriteExactly, EarlierErrorOfTheStreamStays) {
  ShortWriteStream stream(0);
  stream.mark_unsupported();
  const Common::ErrorRecord* first = stream.error.Record();
  WriteExactly(stream, "abc", 3);
  EXPECT_EQ(stream.error.Record(), first);
  EXPECT_EQ(stream.error.code(), 0x0004000Eu);
}

TEST(WriteExactly, StreamClaimingMoreThanItWasGivenIsNotTrusted) {
  ShortWriteStream stream(100);
  stream.claim = 200;
  WriteExactly(stream, kHundredBytes.data(), 100);
  EXPECT_EQ(stream.error.code(), 0x00040004u);
}

}  // namespace
