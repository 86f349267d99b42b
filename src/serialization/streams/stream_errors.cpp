#include "serialization/streams/stream_errors.h"

namespace Common {

const WideChar* StreamErrorMessage(StreamMessage) noexcept {
  // No catalog is wired into the library yet.
  return nullptr;
}

}  // namespace Common
