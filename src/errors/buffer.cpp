/*
 * Keeps the bytes in one array that Append replaces with a larger one when room runs out, so a
 * pointer from Data() is stale after any growth.
 */
#include "errors/buffer.h"

#include <cstring>
#include <new>

namespace Common {

DynamicBuffer::~DynamicBuffer() { delete[] data_; }

void DynamicBuffer::Clear() {
  delete[] data_;
  data_ = nullptr;
  length_ = 0;
  capacity_ = 0;
}

bool DynamicBuffer::Append(const void* data, std::size_t length) {
  if (length == 0) return true;
  // Cannot wrap, because length_ never exceeds capacity_; length_ + length could.
  if (length > capacity_ - length_) {
    if (length > static_cast<std::size_t>(-1) - length_) {
      Clear();
      return false;
    }
    const std::size_t needed = length_ + length;
    const std::size_t grown = capacity_ + capacity_ / 2;
    // Capacity 100 holding 90 bytes: adding 20 gives 150, adding 100 gives 190. A wrapped `grown`
    // is below capacity_, so `needed` wins.
    const std::size_t capacity = grown > needed ? grown : needed;
    auto* bigger = new (std::nothrow) unsigned char[capacity];
    if (bigger == nullptr) {
      Clear();
      return false;
    }
    if (length_ != 0) std::memcpy(bigger, data_, length_);
    delete[] data_;
    data_ = bigger;
    capacity_ = capacity;
  }
  if (data != nullptr)
    std::memcpy(data_ + length_, data, length);
  else
    std::memset(data_ + length_, 0, length);
  length_ += length;
  return true;
}

// The caller keeps offset + length within Size().
void DynamicBuffer::WriteAt(std::size_t offset, const void* data, std::size_t length) {
  std::memcpy(data_ + offset, data, length);
}

unsigned char* DynamicBuffer::Release() {
  unsigned char* data = data_;
  data_ = nullptr;
  length_ = 0;
  capacity_ = 0;
  return data;
}

}  // namespace Common
