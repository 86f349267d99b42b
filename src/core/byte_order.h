#pragma once
// Little-endian fields of the formats the library reads and writes (the ZIP records, the packed
// error, the message catalog), taken and put a byte at a time, so that neither the machine's
// byte order nor a field's alignment matters.

#include <cstddef>
#include <cstdint>

namespace Common {

// The `size` bytes at `bytes` (at most 8), least significant first.
inline std::uint64_t LoadLittleEndian(const unsigned char* bytes, std::size_t size) noexcept {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value |= std::uint64_t{bytes[i]} << (8 * i);
  return value;
}

// The low `size` bytes of `value` (at most 8) at `bytes`, least significant first.
inline void StoreLittleEndian(unsigned char* bytes, std::uint64_t value,
                              std::size_t size) noexcept {
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline std::uint16_t LoadLittle16(const unsigned char* bytes) noexcept {
  return static_cast<std::uint16_t>(LoadLittleEndian(bytes, 2));
}

inline std::uint32_t LoadLittle32(const unsigned char* bytes) noexcept {
  return static_cast<std::uint32_t>(LoadLittleEndian(bytes, 4));
}

inline void StoreLittle16(unsigned char* bytes, std::uint16_t value) noexcept {
  StoreLittleEndian(bytes, value, 2);
}

inline void StoreLittle32(unsigned char* bytes, std::uint32_t value) noexcept {
  StoreLittleEndian(bytes, value, 4);
}

}  // namespace Common
