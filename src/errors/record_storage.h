#pragma once
// Byte-level access to kind data, shared by the kinds that store their fields after the header.
// Records are byte arrays (array new, array delete) so that a record is one allocation and a
// clone is a copy of its bytes.

#include <cstdint>
#include <cstring>
#include <new>

#include "errors/error.h"

namespace Common {
namespace RecordStorage {

// Kinds that store texts keep their total size here, then 4 bytes of padding.
constexpr std::size_t kSizeOffset = sizeof(ErrorRecord);
constexpr std::size_t kFieldsOffset = kSizeOffset + 8;

inline const unsigned char* Bytes(const ErrorRecord* record) {
  return reinterpret_cast<const unsigned char*>(record);
}

inline std::uint32_t LoadU32(const ErrorRecord* record, std::size_t offset) {
  std::uint32_t value;
  std::memcpy(&value, Bytes(record) + offset, sizeof value);
  return value;
}

inline std::uint64_t LoadU64(const ErrorRecord* record, std::size_t offset) {
  std::uint64_t value;
  std::memcpy(&value, Bytes(record) + offset, sizeof value);
  return value;
}

// A 32-bit field of a record being built, from a size or offset known to fit.
inline void StoreU32(unsigned char* bytes, std::size_t offset, std::size_t value) {
  const auto value32 = static_cast<std::uint32_t>(value);
  std::memcpy(bytes + offset, &value32, sizeof value32);
}

inline void Store(unsigned char* bytes, std::size_t offset, const void* value, std::size_t size) {
  std::memcpy(bytes + offset, value, size);
}

// A text field holds 0 (absent), an offset below the record's size, or the address of a text
// outside the record.
template <typename Char>
const Char* TextField(const ErrorRecord* record, std::size_t offset) {
  const std::uint64_t field = LoadU64(record, offset);
  if (field == 0) return nullptr;
  if (field < LoadU32(record, kSizeOffset))
    return reinterpret_cast<const Char*>(Bytes(record) + field);
  return reinterpret_cast<const Char*>(static_cast<std::uintptr_t>(field));
}

// Starts the lifetime of a header at the front of freshly allocated bytes.
inline ErrorRecord* PlaceHeader(unsigned char* bytes, std::uint32_t refCount, std::uint32_t code,
                                const ErrorKind* kind, std::uint64_t lineTag) {
  return new (bytes) ErrorRecord{{refCount}, code, nullptr, kind, lineTag};
}

inline unsigned char* Allocate(std::size_t size) { return new (std::nothrow) unsigned char[size]; }

inline void DestroyBytes(ErrorRecord* record) {
  record->~ErrorRecord();
  delete[] reinterpret_cast<unsigned char*>(record);
}

// Clone of a fixed-size record: copy, then one reference and no reason.
inline ErrorRecord* CloneBytes(const ErrorRecord* record, std::size_t size) {
  unsigned char* bytes = Allocate(size);
  if (bytes == nullptr) return nullptr;
  std::memcpy(bytes + sizeof(ErrorRecord), Bytes(record) + sizeof(ErrorRecord),
              size - sizeof(ErrorRecord));
  return PlaceHeader(bytes, 1, record->code, record->kind, record->lineTag);
}

// Clone of every kind that keeps its size at offset 32.
inline ErrorRecord* CloneSized(const ErrorRecord* record) {
  return CloneBytes(record, LoadU32(record, kSizeOffset));
}

}  // namespace RecordStorage

// A handle on the shared out-of-memory record, what every creation yields without memory.
Error OutOfMemoryError() noexcept;
}  // namespace Common
