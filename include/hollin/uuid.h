#pragma once
// The 16-byte identifier carried by every event, random version 4, integers in the machine's
// (little-endian) byte order.

#include <cstdint>

namespace Common {

struct Uuid {
  std::uint32_t data1;
  std::uint16_t data2;
  std::uint16_t data3;
  std::uint8_t data4[8];
};

static_assert(sizeof(Uuid) == 16, "an identifier is 16 bytes");

}  // namespace Common
