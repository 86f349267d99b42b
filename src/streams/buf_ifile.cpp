#include "streams/buf_ifile.h"

#include <cstring>

namespace Common {
namespace {

// Seeks accept any position; this adds without the undefined behaviour of signed overflow.
std::int64_t WrappingAdd(std::uint64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(a + static_cast<std::uint64_t>(b));
}

}  // namespace

template <typename T>
buf_ifile<T>::buf_ifile(const T* source, std::uint64_t length, bool copy)
    : data_(source), size_(length) {
  if (!copy) return;
  owned_.reset(new T[length]);
  if (length != 0) std::memcpy(owned_.get(), source, length);
  data_ = owned_.get();
}

template <typename T>
buf_ifile<T>::~buf_ifile() = default;

template <typename T>
void buf_ifile<T>::read(void* buffer, std::uint64_t count, std::uint64_t* got) {
  *got = 0;
  if (position_ < 0 || position_ >= static_cast<std::int64_t>(size_)) return;
  const std::uint64_t available = size_ - static_cast<std::uint64_t>(position_);
  if (count > available) count = available;
  if (count != 0) std::memcpy(buffer, data_ + position_, count);
  *got = count;
  position_ += static_cast<std::int64_t>(count);
}

template <typename T>
std::int64_t buf_ifile<T>::seek_set(std::int64_t offset) {
  position_ = offset;
  return position_;
}

template <typename T>
std::int64_t buf_ifile<T>::seek_cur(std::int64_t delta) {
  position_ = WrappingAdd(static_cast<std::uint64_t>(position_), delta);
  return position_;
}

template <typename T>
std::int64_t buf_ifile<T>::seek_end(std::int64_t delta) {
  position_ = WrappingAdd(size_, delta);
  return position_;
}

template class buf_ifile<char>;
template class buf_ifile<unsigned char>;

}  // namespace Common
