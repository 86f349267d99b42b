#include "streams/file_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "streams/buf_ifile.h"

namespace {

using Common::buf_ifile;
using Common::Error;
using Common::file_object;
using Common::i_file;
using Common::raccess_file;
using Common::ri_file;
using Common::si_file;
using Common::sized_file;

const char kTenBytes[] = "0123456789";

TEST(StreamClassTree, OneFileObjectAndOneSizedFileWhateverThePath) {
  buf_ifile<char> stream(kTenBytes, 10, false);
  file_object* viaInput = static_cast<i_file*>(&stream);
  file_object* viaSized = static_cast<sized_file*>(&stream);
  file_object* viaRandomAccess = static_cast<raccess_file*>(&stream);
  EXPECT_EQ(viaInput, viaSized);
  EXPECT_EQ(viaInput, viaRandomAccess);

  sized_file* sizedViaInput = static_cast<si_file*>(&stream);
  sized_file* sizedViaSeeks = static_cast<raccess_file*>(&stream);
  EXPECT_EQ(sizedViaInput, sizedViaSeeks);

  // An error recorded through one interface is the error seen through every other.
  static_cast<raccess_file&>(stream).reserved_raccess_op();
  EXPECT_TRUE(static_cast<i_file&>(stream).has_error());
  EXPECT_EQ(static_cast<si_file&>(stream).error.Record(), viaInput->error.Record());
}

// Counts its destructions, so deleting it through an interface shows that the whole object went.
class CountedStream : public buf_ifile<char> {
 public:
  CountedStream() : buf_ifile<char>(kTenBytes, 10, true) {}
  ~CountedStream() override { ++destroyed; }
  static int destroyed;
};
int CountedStream::destroyed = 0;

TEST(StreamClassTree, DeletionThroughAnyInterfaceDestroysTheWholeStream) {
  // The sanitizer builds also see the copied block and the error handle being freed.
  CountedStream::destroyed = 0;
  file_object* viaRoot = new CountedStream;
  viaRoot->mark_unsupported();
  delete viaRoot;
  i_file* viaInput = new CountedStream;
  delete viaInput;
  sized_file* viaSized = new CountedStream;
  delete viaSized;
  raccess_file* viaSeeks = new CountedStream;
  delete viaSeeks;
  EXPECT_EQ(CountedStream::destroyed, 4);
}

// Each reserved or unsupported operation, called on a fresh stream.
struct UnsupportedCase {
  const char* name;
  void (*call)(ri_file& stream);
};

const UnsupportedCase kUnsupportedCases[] = {
    {"mark_unsupported", [](ri_file& stream) { stream.mark_unsupported(); }},
    {"reserved_raccess_op", [](ri_file& stream) { stream.reserved_raccess_op(); }},
    {"reserved_input_op", [](ri_file& stream) { stream.reserved_input_op(); }},
};

TEST(StreamErrors, UnsupportedOperationsRecordTheirOwnRaiseSite) {
  std::vector<std::uint64_t> lineTags;
  for (const UnsupportedCase& c : kUnsupportedCases) {
    SCOPED_TRACE(c.name);
    buf_ifile<char> stream(kTenBytes, 10, false);
    ASSERT_FALSE(stream.has_error());
    c.call(stream);
    ASSERT_TRUE(stream.has_error());
    EXPECT_EQ(stream.error.code(), 0x0004000Eu);
    EXPECT_NE(stream.error.lineTag(), 0u);
    // The catalog is not part of the library yet, so the message is empty, not a made-up text.
    EXPECT_TRUE(stream.error.Message().empty());
    for (const std::uint64_t earlier : lineTags) EXPECT_NE(stream.error.lineTag(), earlier);
    lineTags.push_back(stream.error.lineTag());
  }
}

TEST(StreamErrors, UnsupportedOperationsLeaveAnEarlierErrorInPlace) {
  for (const UnsupportedCase& c : kUnsupportedCases) {
    SCOPED_TRACE(c.name);
    buf_ifile<char> stream(kTenBytes, 10, false);
    stream.record_error(Error(0x1234, 0x00050012));
    const Common::ErrorRecord* first = stream.error.Record();
    c.call(stream);
    c.call(stream);
    EXPECT_EQ(stream.error.Record(), first);
    EXPECT_EQ(stream.error.code(), 0x00050012u);
  }
}

TEST(StreamErrors, FirstRecordedErrorStays) {
  buf_ifile<char> stream(kTenBytes, 10, false);
  stream.record_error(Error());  // an empty handle is no failure
  EXPECT_FALSE(stream.has_error());
  stream.record_error(Error(1, 0x00040001));
  stream.record_error(Error(2, 0x00040005));
  EXPECT_EQ(stream.error.code(), 0x00040001u);
  EXPECT_EQ(stream.error.lineTag(), 1u);
}

// A random-access stream that only logs its seeks, to show what the shared rewind and size ask
// of any implementation.
class SeekLog : public raccess_file {
 public:
  std::int64_t seek_set(std::int64_t offset) override { return Log("set", offset, offset); }
  std::int64_t seek_cur(std::int64_t delta) override {
    return Log("cur", delta, position_ + delta);
  }
  std::int64_t seek_end(std::int64_t delta) override { return Log("end", delta, 42 + delta); }

  std::int64_t position_ = 7;
  std::vector<std::string> calls;

 private:
  std::int64_t Log(const char* name, std::int64_t argument, std::int64_t result) {
    calls.push_back(std::string(name) + " " + std::to_string(argument));
    position_ = result;
    return result;
  }
};

TEST(RandomAccessStream, SizeSeeksToTheEndAndBack) {
  SeekLog stream;
  EXPECT_EQ(stream.size(), 42u);
  EXPECT_EQ(stream.calls, (std::vector<std::string>{"cur 0", "end 0", "set 7"}));
  EXPECT_EQ(stream.position_, 7);
  EXPECT_FALSE(stream.has_error());
}

TEST(RandomAccessStream, RewindSeeksToTheStart) {
  SeekLog stream;
  stream.rewind();
  EXPECT_EQ(stream.calls, (std::vector<std::string>{"set 0"}));
  EXPECT_EQ(stream.position_, 0);
}

}  // namespace
