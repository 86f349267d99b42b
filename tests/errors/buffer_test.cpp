/*
 * Checks the growable byte buffer through its public calls: how capacity follows the size, how
 * contents survive growth and overwriting, and what remains after a release or a failed append.
 * Each test builds its own buffer, so they share no state and can run in any order.
 */
#include "errors/buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace {

using Common::DynamicBuffer;

static_assert(!std::is_copy_constructible<DynamicBuffer>::value, "a buffer owns its data");
static_assert(!std::is_copy_assignable<DynamicBuffer>::value, "a buffer owns its data");

TEST(DynamicBuffer, GrowsByHalfOrToWhatIsNeeded) {
  DynamicBuffer buffer;
  struct Step {
    std::size_t append;
    std::size_t capacity;
  };
  // 0 -> 10 (needed), 11 needs 15 (1.5x), 21 needs 22 (1.5x), 40 needs 40 (needed).
  const Step steps[] = {{10, 10}, {1, 15}, {10, 22}, {19, 40}, {0, 40}};
  std::size_t size = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(buffer.Append(nullptr, step.append));
    size += step.append;
    EXPECT_EQ(buffer.Size(), size);
    EXPECT_EQ(buffer.Capacity(), step.capacity);
  }
}

TEST(DynamicBuffer, KeepsContentAcrossGrowthAndOverwrites) {
  DynamicBuffer buffer;
  ASSERT_TRUE(buffer.Append("abc", 3));
  ASSERT_TRUE(buffer.Append(nullptr, 2));
  ASSERT_TRUE(buffer.Append("defgh", 5));
  // The null append left zeros at offsets 3 and 4; they are filled in here, after later data has
  // already followed them.
  buffer.WriteAt(3, "XY", 2);
  EXPECT_EQ(std::memcmp(buffer.Data(), "abcXYdefgh", 10), 0);

  buffer.WriteAt(0, "\0\0", 2);
  EXPECT_EQ(buffer.Data()[0], 0);
  EXPECT_EQ(buffer.Data()[2], 'c');
}

TEST(DynamicBuffer, ZeroBytesWhenDataIsNull) {
  DynamicBuffer buffer;
  ASSERT_TRUE(buffer.Append("\xFF\xFF", 2));
  ASSERT_TRUE(buffer.Append(nullptr, 100));
  for (std::size_t i = 2; i < 102; ++i) ASSERT_EQ(buffer.Data()[i], 0) << i;
}

TEST(DynamicBuffer, ReleaseHandsOverTheDataAndEmptiesTheBuffer) {
  DynamicBuffer buffer;
  ASSERT_TRUE(buffer.Append("xyz", 3));
  unsigned char* data = buffer.Release();
  EXPECT_EQ(std::memcmp(data, "xyz", 3), 0);
  // After Release the caller owns the array and must free it with delete[].
  delete[] data;
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_EQ(buffer.Capacity(), 0u);
  EXPECT_EQ(buffer.Data(), nullptr);
  ASSERT_TRUE(buffer.Append("a", 1));
  EXPECT_EQ(buffer.Data()[0], 'a');
}

TEST(DynamicBuffer, AppendThatOverflowsTheSizeFailsAndEmpties) {
  DynamicBuffer buffer;
  ASSERT_TRUE(buffer.Append("ab", 2));
  // 2 plus the largest size_t wraps round to 1, which would seem to fit the capacity. The append
  // has to fail before copying, since "x" has nowhere near that many bytes.
  EXPECT_FALSE(buffer.Append("x", static_cast<std::size_t>(-1)));
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_EQ(buffer.Capacity(), 0u);
  EXPECT_EQ(buffer.Data(), nullptr);
}

}  // namespace
