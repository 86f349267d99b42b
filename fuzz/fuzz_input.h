#pragma once
// The input of a fuzz target read as a stream of choices: bytes and numbers that read as 0 once
// the input is spent, and texts for the packet writers.

#include <cstddef>
#include <cstdint>

#include "core/text.h"

namespace FuzzSupport {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return position_ >= size_; }
  std::uint8_t Byte() { return Empty() ? 0 : data_[position_++]; }
  // `count` bytes (at most 8), least significant first.
  std::uint64_t Bits(int count) {
    std::uint64_t bits = 0;
    for (int i = 0; i < count; ++i) bits |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    return bits;
  }

  // Up to 23 units, mostly those that the XML writers treat specially and a spread of the rest;
  // a byte with the top bit set takes a raw unit from the next two bytes instead, legal in XML
  // or not.
  Common::WideString PacketText() {
    // clang-format off
    static const Common::WideChar kUnits[] = {
        ' ', '\t', '\n', '\r', '<', '&', '"', '>', ']', '\'', '-', 'a', 'Z',
        '0', 0x00E9, 0x07FF, 0x0800, 0x20AC, 0xFFFD, 0xD83D, 0xDE00, 0x0001};
    Common::WideString text;
    for (std::size_t length = Byte() % 24; length > 0 && !Empty(); --length) {
      const std::uint8_t b = Byte();
      if (b & 0x80) {
        const std::uint8_t high = Byte();
        text += static_cast<Common::WideChar>((high << 8) | Byte());
      } else {
        text += kUnits[b % (sizeof kUnits / sizeof kUnits[0])];
      }
    }
    // clang-format on
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace FuzzSupport
