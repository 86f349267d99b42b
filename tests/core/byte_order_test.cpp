#include "core/byte_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using Common::LoadLittle16;
using Common::LoadLittle32;
using Common::LoadLittleEndian;
using Common::StoreLittle16;
using Common::StoreLittle32;
using Common::StoreLittleEndian;

// Every field width the formats use, at the values where a wrong shift or a sign extension of
// a high byte shows.
TEST(ByteOrder, LoadsAndStoresLeastSignificantByteFirst) {
  struct Case {
    std::size_t size;
    unsigned char bytes[8];
    std::uint64_t value;
  };
  // clang-format off
  const Case cases[] = {
      {0, {},                                               0},
      {1, {0x80},                                           0x80},
      {2, {0x34, 0x12},                                     0x1234},
      {2, {0xFF, 0xFF},                                     0xFFFF},
      {3, {0x03, 0x02, 0x01},                               0x010203},
      {4, {0x78, 0x56, 0x34, 0x12},                         0x12345678},
      {4, {0x00, 0x00, 0x00, 0x80},                         0x80000000},
      {4, {0xFF, 0xFF, 0xFF, 0xFF},                         0xFFFFFFFF},
      {8, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}, 0x8877665544332211},
      {8, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFFFFFFFFF},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, 0x" << std::hex << c.value);
    EXPECT_EQ(LoadLittleEndian(c.bytes, c.size), c.value);
    unsigned char stored[10];
    std::memset(stored, 0xA5, sizeof stored);  // sentinels on both sides of the field
    StoreLittleEndian(stored + 1, c.value, c.size);
    EXPECT_EQ(std::memcmp(stored + 1, c.bytes, c.size), 0);
    EXPECT_EQ(stored[0], 0xA5);
    EXPECT_EQ(stored[1 + c.size], 0xA5) << "wrote past the field";
  }
}

TEST(ByteOrder, TypedFieldsAtAnyAlignment) {
  unsigned char bytes[7] = {0xEE, 0xEF, 0xBE, 0xAD, 0xDE, 0x01, 0x02};
  EXPECT_EQ(LoadLittle16(bytes + 1), 0xBEEF);
  EXPECT_EQ(LoadLittle32(bytes + 1), 0xDEADBEEFu);
  EXPECT_EQ(LoadLittle16(bytes + 5), 0x0201);

  StoreLittle32(bytes + 3, 0x0A0B0C0D);
  StoreLittle16(bytes + 1, 0x1122);
  const unsigned char expected[7] = {0xEE, 0x22, 0x11, 0x0D, 0x0C, 0x0B, 0x0A};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
  // The high half of a wider value is dropped, not carried into the next field.
  StoreLittleEndian(bytes, 0xFFFFFFFF12345678, 4);
  EXPECT_EQ(LoadLittle32(bytes), 0x12345678u);
  EXPECT_EQ(bytes[4], 0x0C);
}

}  // namespace
