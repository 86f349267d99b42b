#pragma once
// Raw bytes of an error record, as the host reads them: the layout is shared with the host.

#include <cstddef>
#include <cstring>

#include "errors/error.h"

namespace ErrorTest {

template <typename T>
T At(const Common::Error& error, std::size_t offset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const unsigned char*>(error.Record()) + offset,
              sizeof value);
  return value;
}

}  // namespace ErrorTest
