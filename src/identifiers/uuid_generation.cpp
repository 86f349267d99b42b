#include "identifiers/uuid_generation.h"

#include "identifiers/random.h"

namespace Common {

void GenerateUuid(Uuid& uuid) {
  FillRandom(reinterpret_cast<unsigned char*>(&uuid), sizeof(uuid));
  uuid.data4[0] = static_cast<std::uint8_t>((uuid.data4[0] & 0x3F) | 0x80);
  uuid.data3 = static_cast<std::uint16_t>((uuid.data3 & 0x0FFF) | 0x4000);
}

std::string FormatUuid(const Uuid& uuid) {
  // The text of "%08lX-%04hX-%04hX-%02X%02X-%02X%02X%02X%02X%02X%02X", written directly: a
  // formatted print costs ten times as much.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(36, '-');
  std::size_t at = 0;
  auto put = [&](std::uint32_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
      text[at++] = kDigits[(value >> shift) & 0xF];
    }
  };
  auto skipHyphen = [&] { ++at; };
  put(uuid.data1, 8);
  skipHyphen();
  put(uuid.data2, 4);
  skipHyphen();
  put(uuid.data3, 4);
  skipHyphen();
  put(uuid.data4[0], 2);
  put(uuid.data4[1], 2);
  skipHyphen();
  for (int i = 2; i < 8; ++i) put(uuid.data4[i], 2);
  return text;
}

}  // namespace Common
