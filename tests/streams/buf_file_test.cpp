#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "streams/buf_ifile.h"
#include "streams/buf_ofile.h"

namespace {

using Common::buf_ifile;
using Common::buf_ofile;

constexpr std::uint64_t kUnset = 0xDEADBEEFDEADBEEF;
constexpr char kCanary = '#';

// Reads `count` bytes into a buffer of canaries, checking that nothing past what the stream
// reports was touched; returns what was delivered.
template <typename Stream>
std::string ReadText(Stream& stream, std::uint64_t count) {
  std::string buffer(count + 8, kCanary);
  std::uint64_t got = kUnset;
  stream.read(&buffer[0], count, &got);
  EXPECT_LE(got, count);
  if (got > count) return "<overrun>";
  EXPECT_EQ(buffer.substr(got), std::string(count + 8 - got, kCanary)) << "wrote past got";
  return buffer.substr(0, got);
}

TEST(BufIfile, ReadsInPiecesUntilTheEnd) {
  const char bytes[] = "0123456789";
  buf_ifile<char> stream(bytes, 10, false);
  EXPECT_EQ(stream.size(), 10u);
  EXPECT_EQ(ReadText(stream, 4), "0123");
  EXPECT_EQ(stream.size(), 10u);  // and the position stays where it was
  EXPECT_EQ(ReadText(stream, 4), "4567");
  EXPECT_EQ(ReadText(stream, 4), "89");
  EXPECT_EQ(ReadText(stream, 4), "");
  EXPECT_EQ(stream.size(), 10u);
  EXPECT_FALSE(stream.has_error());
}

// One seek, then one read, on a fresh 10-byte stream.
struct SeekCase {
  const char* name;
  std::int64_t (*seek)(buf_ifile<char>& stream);
  std::int64_t position;
  std::uint64_t count;
  const char* delivered;
};

const SeekCase kSeekCases[] = {
    {"end -3", [](buf_ifile<char>& s) { return s.seek_end(-3); }, 7, 8, "789"},
    {"end 0", [](buf_ifile<char>& s) { return s.seek_end(0); }, 10, 8, ""},
    {"end +5", [](buf_ifile<char>& s) { return s.seek_end(5); }, 15, 8, ""},
    {"end -10", [](buf_ifile<char>& s) { return s.seek_end(-10); }, 0, 3, "012"},
    {"end -11", [](buf_ifile<char>& s) { return s.seek_end(-11); }, -1, 3, ""},
    {"set -1", [](buf_ifile<char>& s) { return s.seek_set(-1); }, -1, 8, ""},
    {"set 9", [](buf_ifile<char>& s) { return s.seek_set(9); }, 9, 8, "9"},
    {"set 10", [](buf_ifile<char>& s) { return s.seek_set(10); }, 10, 1, ""},
    {"set minimum", [](buf_ifile<char>& s) { return s.seek_set(INT64_MIN); }, INT64_MIN, 8, ""},
    {"cur +4", [](buf_ifile<char>& s) { return s.seek_cur(4); }, 4, 2, "45"},
    {"cur -1", [](buf_ifile<char>& s) { return s.seek_cur(-1); }, -1, 2, ""},
    {"set 2, cur +3",
     [](buf_ifile<char>& s) {
       s.seek_set(2);
       return s.seek_cur(3);
     },
     5, 3, "567"},
    {"far out, then back in",
     [](buf_ifile<char>& s) {
       s.seek_set(INT64_MAX);
       s.seek_cur(INT64_MAX);  // wraps around instead of overflowing
       return s.seek_set(8);
     },
     8, 3, "89"},
    {"read all, rewind",
     [](buf_ifile<char>& s) {
       std::uint64_t got = 0;
       char sink[10];
       s.read(sink, 10, &got);
       s.rewind();
       return s.seek_cur(0);
     },
     0, 3, "012"},
};

TEST(BufIfile, SeeksAcceptAnyPositionAndReadsStayInTheBlock) {
  const char bytes[] = "0123456789";
  for (const SeekCase& c : kSeekCases) {
    SCOPED_TRACE(c.name);
    buf_ifile<char> stream(bytes, 10, false);
    EXPECT_EQ(c.seek(stream), c.position);
    EXPECT_EQ(ReadText(stream, c.count), c.delivered);
    EXPECT_FALSE(stream.has_error());
    EXPECT_EQ(stream.size(), 10u);
  }
}

TEST(BufIfile, HugeCountIsCutToWhatIsLeft) {
  const char bytes[] = "0123456789";
  buf_ifile<char> stream(bytes, 10, false);
  stream.seek_set(6);
  char buffer[16];
  std::uint64_t got = kUnset;
  stream.read(buffer, std::numeric_limits<std::uint64_t>::max(), &got);
  ASSERT_EQ(got, 4u);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(stream.seek_cur(0), 10);
}

TEST(BufIfile, EmptyBlockDeliversNothing) {
  for (const bool copy : {false, true}) {
    SCOPED_TRACE(copy);
    buf_ifile<unsigned char> stream(nullptr, 0, copy);
    EXPECT_EQ(stream.size(), 0u);
    EXPECT_EQ(ReadText(stream, 5), "");
    EXPECT_FALSE(stream.has_error());
  }
}

// The sanitizers' allocators end the process at an impossible allocation instead of throwing.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerAllocator = true;
#else
constexpr bool kSanitizerAllocator = false;
#endif

TEST(BufIfile, CopyThatCannotBeAllocatedThrowsTheAllocatorsException) {
  if (kSanitizerAllocator)
    GTEST_SKIP() << "the sanitizer's allocator stops at an impossible allocation";
  const char bytes[] = "0123456789";
  // Without copying, the length is only recorded; with it, the block must be obtained first.
  buf_ifile<char> borrowed(bytes, std::uint64_t{1} << 62, false);
  EXPECT_EQ(borrowed.size(), std::uint64_t{1} << 62);
  EXPECT_THROW(buf_ifile<char>(bytes, std::uint64_t{1} << 62, true), std::bad_alloc);
}

template <typename T>
class BufIfileOfEither : public ::testing::Test {};
using ElementTypes = ::testing::Types<char, unsigned char>;
TYPED_TEST_SUITE(BufIfileOfEither, ElementTypes);

TYPED_TEST(BufIfileOfEither, CopyKeepsTheBytesOfConstruction) {
  auto* source = new std::vector<TypeParam>{'a', 'b', static_cast<TypeParam>(0xE9), 'd'};
  buf_ifile<TypeParam> stream(source->data(), source->size(), true);
  (*source)[0] = 'X';
  delete source;  // the stream must not read it any more
  EXPECT_EQ(ReadText(stream, 8), "ab\xE9"
                                 "d");
}

TYPED_TEST(BufIfileOfEither, NoCopyReadsTheCallersBytesAtEachRead) {
  std::vector<TypeParam> source{'a', 'b', 'c', 'd'};
  buf_ifile<TypeParam> stream(source.data(), source.size(), false);
  EXPECT_EQ(ReadText(stream, 2), "ab");
  source[2] = 'Y';
  source[0] = 'Z';
  EXPECT_EQ(ReadText(stream, 2), "Yd");
  stream.rewind();
  EXPECT_EQ(ReadText(stream, 4), "ZbYd");
}

TEST(BufOfile, CollectsEveryWriteInOrder) {
  buf_ofile<unsigned char> stream;
  const struct {
    const char* bytes;
    std::uint64_t count;
  } writes[] = {{"abc", 3}, {"", 0}, {"de\0gh", 5}};
  for (const auto& w : writes) {
    std::uint64_t written = kUnset;
    stream.write(w.bytes, w.count, &written);
    EXPECT_EQ(written, w.count);
  }
  stream.flush();
  EXPECT_EQ(std::string(stream.bytes.begin(), stream.bytes.end()), std::string("abcde\0gh", 8));
  EXPECT_FALSE(stream.has_error());
}

TEST(BufOfile, GrowsAcrossManyWrites) {
  buf_ofile<unsigned char> stream;
  std::vector<unsigned char> expected;
  for (unsigned round = 0; round < 1000; ++round) {
    const unsigned char block[7] = {static_cast<unsigned char>(round), 1, 2, 3, 4, 5, 6};
    const std::uint64_t count = round % 8 < 7 ? round % 8 : 7;
    std::uint64_t written = kUnset;
    stream.write(block, count, &written);
    ASSERT_EQ(written, count) << "round " << round;
    expected.insert(expected.end(), block, block + count);
  }
  EXPECT_EQ(expected.size(), 3500u);
  EXPECT_EQ(stream.bytes, expected);
  EXPECT_FALSE(stream.has_error());
}

}  // namespace
