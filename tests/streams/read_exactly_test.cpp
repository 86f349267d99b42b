#include "streams/read_exactly.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "streams/buf_ifile.h"

namespace {

using Common::buf_ifile;
using Common::ReadExactly;

const std::string kTenBytes = "0123456789";

struct ReadCase {
  std::uint64_t position;  // where the read starts
  std::uint64_t length;
  bool complete;
};

TEST(ReadExactly, RecordsEndOfFileOnlyWhenTheStreamDeliversLess) {
  const ReadCase cases[] = {
      {0, 0, true}, {0, 10, true}, {9, 1, true}, {0, 11, false}, {9, 2, false}, {10, 1, false},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " + " + std::to_string(c.length));
    buf_ifile<char> stream(kTenBytes.data(), kTenBytes.size(), false);
    stream.seek_set(static_cast<std::int64_t>(c.position));
    std::string buffer(c.length, '*');
    ReadExactly(stream, buffer.data(), c.length);
    EXPECT_EQ(buffer.substr(0, std::min<std::uint64_t>(c.length, 10 - c.position)),
              kTenBytes.substr(c.position, c.length));
    if (c.complete) {
      EXPECT_FALSE(stream.has_error());
    } else {
      EXPECT_EQ(stream.error.code(), 0x00040002u);
      EXPECT_NE(stream.error.lineTag(), 0u);
      EXPECT_TRUE(stream.error.Message().empty());  // the catalog is not loaded here
    }
  }
}

// Claims to have delivered more than it was asked for.
class BoastingStream : public Common::i_file {
 public:
  void read(void*, std::uint64_t count, std::uint64_t* got) override { *got = count + 1; }
};

TEST(ReadExactly, StreamClaimingMoreThanItWasAskedIsNotTrusted) {
  BoastingStream stream;
  char byte;
  ReadExactly(stream, &byte, 1);
  EXPECT_EQ(stream.error.code(), 0x00040002u);
}

TEST(ReadExactly, EarlierErrorOfTheStreamStays) {
  buf_ifile<char> stream(kTenBytes.data(), kTenBytes.size(), false);
  stream.mark_unsupported();
  const Common::ErrorRecord* first = stream.error.Record();
  char buffer[20];
  ReadExactly(stream, buffer, sizeof buffer);
  EXPECT_EQ(stream.error.Record(), first);
  EXPECT_EQ(stream.error.code(), 0x0004000Eu);
}

}  // namespace
