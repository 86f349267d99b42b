#pragma once
// The bytes an archive is read from: a module file on Windows, memory in tests and fuzzers.
// Readers only ever ask for exact ranges, so a range outside the source is an ordinary failure.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ResourceArchive {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // The number of bytes, fixed when the source was opened.
  virtual std::uint64_t Size() const = 0;
  // Reads exactly `count` bytes at `offset`. False when any of them lies outside the source
  // (`systemError` 0) or the system fails to read them (`systemError` its error code).
  virtual bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count,
                      std::int32_t& systemError) const = 0;
};

// A view of bytes owned elsewhere.
class MemoryByteSource final : public ByteSource {
 public:
  MemoryByteSource(const void* data, std::size_t size)
      : data_(static_cast<const unsigned char*>(data)), size_(size) {}

  std::uint64_t Size() const override { return size_; }

  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count,
              std::int32_t& systemError) const override {
    systemError = 0;
    if (offset > size_ || count > size_ - offset) return false;
    if (count != 0) std::memcpy(buffer, data_ + offset, count);
    return true;
  }

 private:
  const unsigned char* data_;
  std::size_t size_;
};

}  // namespace ResourceArchive
