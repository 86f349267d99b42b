#pragma once
// Growable byte buffers for packed errors and unpacked records. Appends report a lack of memory
// instead of throwing, so that packing and unpacking never raise.

#include <cstddef>

#include "core/non_copyable.h"

namespace Common {

class Buffer {
 public:
  // Adds `length` bytes copied from `data`, or zero bytes when `data` is null; false when memory
  // is short.
  virtual bool Append(const void* data, std::size_t length) = 0;
  // Overwrites bytes already appended.
  virtual void WriteAt(std::size_t offset, const void* data, std::size_t length) = 0;
  virtual std::size_t Size() const = 0;

 protected:
  ~Buffer() = default;
};

class DynamicBuffer final : public Buffer, private NonCopyable {
 public:
  DynamicBuffer() = default;
  ~DynamicBuffer();

  // Grows to the larger of 1.5 times the capacity and the length needed. When that allocation
  // fails the buffer frees its data, becomes empty and returns false.
  bool Append(const void* data, std::size_t length) override;
  void WriteAt(std::size_t offset, const void* data, std::size_t length) override;
  std::size_t Size() const override { return length_; }

  unsigned char* Data() const { return data_; }
  std::size_t Capacity() const { return capacity_; }
  // Hands the data (for array delete) to the caller and leaves the buffer empty.
  unsigned char* Release();

 private:
  void Clear();

  unsigned char* data_ = nullptr;
  std::size_t length_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace Common
