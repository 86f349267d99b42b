#include "streams/buf_ofile.h"

namespace Common {

template <typename T>
buf_ofile<T>::~buf_ofile() = default;

template <typename T>
void buf_ofile<T>::write(const void* data, std::uint64_t count, std::uint64_t* written) {
  *written = 0;
  const T* first = static_cast<const T*>(data);
  bytes.insert(bytes.end(), first, first + count);
  *written = count;
}

template class buf_ofile<unsigned char>;

}  // namespace Common
