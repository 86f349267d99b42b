#include "core/uuid.h"

#include <cinttypes>
#include <cstdio>

#include "core/random.h"

namespace Common {

void GenerateUuid(Uuid& uuid) {
  FillRandom(reinterpret_cast<unsigned char*>(&uuid), sizeof(uuid));
  // Keeps the low six random bits: 0xFF becomes 0xBF and 0x00 becomes 0x80.
  uuid.data4[0] = static_cast<std::uint8_t>((uuid.data4[0] & 0x3F) | 0x80);
  uuid.data3 = static_cast<std::uint16_t>((uuid.data3 & 0x0FFF) | 0x4000);
}

std::string FormatUuid(const Uuid& uuid) {
  char text[37];
  std::snprintf(text, sizeof(text),
                "%08" PRIX32 "-%04" PRIX16 "-%04" PRIX16 "-%02X%02X-%02X%02X%02X%02X%02X%02X",
                uuid.data1, uuid.data2, uuid.data3, uuid.data4[0], uuid.data4[1], uuid.data4[2],
                uuid.data4[3], uuid.data4[4], uuid.data4[5], uuid.data4[6], uuid.data4[7]);
  return std::string(text, 36);
}

}  // namespace Common
