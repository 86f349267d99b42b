#pragma once
// Output into a growing vector of bytes in memory; it accepts every write and never fails
// (a lack of memory propagates as the allocator's exception).

#include <cstdint>
#include <vector>

#include "streams/file_object.h"

namespace Common {

template <typename T>
class buf_ofile : public o_file {
  static_assert(sizeof(T) == 1, "a vector of bytes");

 public:
  buf_ofile() = default;
  ~buf_ofile() override;

  void write(const void* data, std::uint64_t count, std::uint64_t* written) override;

  // Everything written so far; the owner reads it directly.
  std::vector<T> bytes;
};

extern template class buf_ofile<unsigned char>;

}  // namespace Common
