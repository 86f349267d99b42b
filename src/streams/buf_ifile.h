#pragma once
// Input over a block of bytes in memory, either copied into the stream or borrowed from the
// caller.

#include <cstdint>
#include <memory>

#include "streams/file_object.h"

namespace Common {

template <typename T>
class buf_ifile : public ri_file {
  static_assert(sizeof(T) == 1, "a block of bytes");

 public:
  // With `copy`, the stream keeps its own copy of the `length` bytes (an allocation failure
  // propagates). Without it, the stream reads `source` in place at each read, so the bytes must
  // outlive the stream.
  buf_ifile(const T* source, std::uint64_t length, bool copy);
  ~buf_ifile() override;

  // Delivers nothing, and records nothing, when the position lies outside the block.
  void read(void* buffer, std::uint64_t count, std::uint64_t* got) override;
  std::int64_t seek_set(std::int64_t offset) override;
  std::int64_t seek_cur(std::int64_t delta) override;
  std::int64_t seek_end(std::int64_t delta) override;

 private:
  std::unique_ptr<T[]> owned_;  // the copied block, or null when borrowing
  const T* data_;
  std::int64_t position_ = 0;
  std::uint64_t size_;
};

extern template class buf_ifile<char>;
extern template class buf_ifile<unsigned char>;

}  // namespace Common
