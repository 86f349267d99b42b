// Lack of memory, made on purpose: this program's allocation policy lets the non-throwing array
// allocations that records and buffers use be made to fail.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

#include "errors/packed_error.h"
#include "support/replaced_allocator.h"

namespace {

// Shared by all threads: a positive value is the number of allocations that may still succeed, and
// 0 makes each further one fail.
std::atomic<long> nothrowArraysLeft{-1};  // -1: no limit

// Lets `successes` more non-throwing array allocations succeed, then fails all of them.
class FailingArrays {
 public:
  explicit FailingArrays(long successes) { nothrowArraysLeft = successes; }
  // Goes back to no limit rather than to the previous value, so these objects must not be nested.
  ~FailingArrays() { nothrowArraysLeft = -1; }
};

}  // namespace

bool TestSupport::AllocationFails(const AllocationRequest& request) noexcept {
  if (!request.array || !request.nothrow) return false;
  long left = nothrowArraysLeft.load();
  while (left > 0 && !nothrowArraysLeft.compare_exchange_weak(left, left - 1)) {
  }
  return left == 0;
}

namespace {

using Common::Error;

// Each entry delays its creation until called, so the caller decides whether it runs under the
// limit. The codes are nonzero, as code 0 would give an empty error without a record.
std::vector<std::pair<const char*, std::function<Error()>>> Creations() {
  return {
      {"plain", [] { return Error(1, 0x10); }},
      {"narrow message", [] { return Error(1, 0x10, "m"); }},
      {"wide message", [] { return Error(1, 0x10, HOLLIN_WIDE("m")); }},
      {"path", [] { return Common::MakePathError(1, 0x10, HOLLIN_WIDE("p")); }},
      {"path, function", [] { return Common::MakePathError(1, 0x10, HOLLIN_WIDE("p"), "f"); }},
      {"path, number", [] { return Common::MakePathError(1, 0x10, HOLLIN_WIDE("p"), 3u); }},
      {"token", [] { return Common::MakeTokenError(1, 0x10, HOLLIN_WIDE("m"), HOLLIN_WIDE("t")); }},
      {"token, subtoken",
       [] { return Common::MakeTokenError(1, 0x10, HOLLIN_WIDE("m"), HOLLIN_WIDE("t"), "s"); }},
      {"windows", [] { return Common::MakeWindowsError(5); }},
  };
}

TEST(OutOfMemory, EveryCreationYieldsTheSharedRecord) {
  std::vector<Error> made;
  {
    // The limit covers the creations only and is lifted before the checks. Growing the vector uses
    // the throwing form and is not affected.
    FailingArrays failing(0);
    for (const auto& creation : Creations()) made.push_back(creation.second());
  }
  const Common::ErrorRecord* shared = made.front().Record();
  const std::uint32_t count = shared->refCount.load();
  // Nine creations make nine references, so the count is 10 here and falls back to 1 once the
  // vector is cleared.
  EXPECT_EQ(count, 1u + made.size());  // its own reference, which is never released
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(Creations()[i].first);
    const Error& error = made[i];
    EXPECT_EQ(error.Record(), shared);
    EXPECT_EQ(error.code(), 0xFFF2u);
    EXPECT_EQ(error.lineTag(), 0u);
    EXPECT_TRUE(error.Message().empty());
    EXPECT_STREQ(error.GetNames(), "$module");
    EXPECT_STREQ(error.GetNarrow("$module"), "hollin_vsa64_3223");
    EXPECT_TRUE(Common::Reason(error).IsEmpty());
  }
  made.clear();
  EXPECT_EQ(shared->refCount.load(), 1u);
}

TEST(OutOfMemory, CodeZeroStaysEmpty) {
  FailingArrays failing(0);
  EXPECT_TRUE(Error(1, 0, "m").IsEmpty());
  EXPECT_TRUE(Common::MakePathError(1, 0, HOLLIN_WIDE("p")).IsEmpty());
}

TEST(OutOfMemory, SetReasonWithoutMemoryForTheCloneChangesNothing) {
  Error error(1, 0x10);
  Common::SetReason(error, Error(2, 0x20));
  // This second owner of the record means that a new reason can only go into a clone, which is the
  // allocation made to fail below.
  const Error other = error;
  const Error cause(3, 0x30);
  {
    FailingArrays failing(0);
    Common::SetReason(error, cause);
  }
  EXPECT_EQ(error.Record(), other.Record());
  EXPECT_EQ(Common::Reason(error).code(), 0x20u);
  // The failed call must not keep a reference to the cause.
  EXPECT_EQ(cause.Record()->refCount.load(), 1u);
}

TEST(OutOfMemory, SharedRecordGetsAReasonOnlyThroughAClone) {
  Error outOfMemory;
  {
    FailingArrays failing(0);
    outOfMemory = Error(1, 0x10);
  }
  const Common::ErrorRecord* shared = outOfMemory.Record();
  // Memory is available again here, so the clone succeeds. A reason written into the shared record
  // itself would show up in every other error that uses it.
  Common::SetReason(outOfMemory, Error(2, 0x20));
  EXPECT_NE(outOfMemory.Record(), shared);
  EXPECT_EQ(outOfMemory.code(), 0xFFF2u);
  EXPECT_EQ(Common::Reason(outOfMemory).code(), 0x20u);
  EXPECT_EQ(shared->reason, nullptr);
}

TEST(OutOfMemory, FailedGrowthEmptiesTheBuffer) {
  Common::DynamicBuffer buffer;
  ASSERT_TRUE(buffer.Append("abc", 3));
  {
    FailingArrays failing(0);
    // Appending nothing needs no memory, so it succeeds even now; the four bytes after it need
    // growth, and that failure also drops the "abc" already stored.
    EXPECT_TRUE(buffer.Append("d", 0));
    EXPECT_FALSE(buffer.Append("defg", 4));
  }
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_EQ(buffer.Capacity(), 0u);
  EXPECT_EQ(buffer.Data(), nullptr);
  ASSERT_TRUE(buffer.Append("x", 1));
  EXPECT_EQ(buffer.Data()[0], 'x');
}

// The codes run 0x11, 0x12, 0x13 from the outermost error to the innermost, so a walk along the
// reasons can work out each code from its position.
Error ThreeErrors() {
  Error first(1, 0x11, HOLLIN_WIDE("first"));
  Error second(2, 0x12, HOLLIN_WIDE("second"));
  Common::SetReason(second, Error(3, 0x13));
  Common::SetReason(first, second);
  return first;
}

TEST(OutOfMemory, PackingGivesNullAndLengthZero) {
  const Error error = ThreeErrors();
  for (long successes : {0L, 1L, 2L}) {
    SCOPED_TRACE(successes);
    // Starts at a nonzero value to show that a failed call really writes 0.
    std::uint32_t length = 99;
    unsigned char* packed;
    {
      FailingArrays failing(successes);
      packed = Common::PackError(error, length);
    }
    EXPECT_EQ(packed, nullptr);
    EXPECT_EQ(length, 0u);
  }
}

TEST(OutOfMemory, UnpackingKeepsTheEntriesBuiltBefore) {
  std::uint32_t length = 0;
  unsigned char* packed = Common::PackError(ThreeErrors(), length);
  ASSERT_NE(packed, nullptr);
  // Each entry takes one permit: with 2, the walk finds 0x11 and 0x12 and then an empty reason;
  // with 3, the chain is complete.
  for (long successes : {0L, 1L, 2L, 3L}) {
    SCOPED_TRACE(successes);
    Error unpacked;
    {
      FailingArrays failing(successes);
      unpacked = Common::UnpackError(packed, length);
    }
    long entries = 0;
    for (Error e = unpacked; !e.IsEmpty(); e = Common::Reason(e)) {
      ++entries;
      EXPECT_EQ(e.code(), static_cast<std::uint32_t>(0x10 + entries));
    }
    EXPECT_EQ(entries, successes);
  }
  // The packed bytes belong to the caller and came from an array allocation.
  delete[] packed;
}

}  // namespace
