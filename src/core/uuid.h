#pragma once
// Random version-4 identifiers and their text form.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Common {

// The integer fields are in the machine's byte order (little-endian on every target we build).
struct Uuid {
  std::uint32_t data1;
  std::uint16_t data2;
  std::uint16_t data3;
  std::uint8_t data4[8];
};

static_assert(sizeof(Uuid) == 16, "Uuid is exactly 16 bytes");
static_assert(offsetof(Uuid, data2) == 4 && offsetof(Uuid, data3) == 6 &&
                  offsetof(Uuid, data4) == 8,
              "Uuid fields have no padding");

// Fills `uuid` with random bytes and sets the version (4) and variant (10) bits.
void GenerateUuid(Uuid& uuid);

// 36 upper-case hexadecimal characters, 8-4-4-4-12, no braces. data1 to data3 are printed as
// numbers, the bytes of data4 in storage order.
std::string FormatUuid(const Uuid& uuid);

}  // namespace Common
