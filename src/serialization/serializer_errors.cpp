#include "serialization/serializer_errors.h"

#include "errors/error.h"

namespace Serialization {
namespace {

constexpr std::uint32_t kMetaInfoInconsistent = 0x009C0001;
constexpr std::uint32_t kNoMemory = 0x009C0007;

}  // namespace

void RaiseInconsistent(std::uint64_t lineTag) {
  throw Common::Error(lineTag, kMetaInfoInconsistent,
                      "SERIALIZER_ERROR_META_INFO_INCONSISTENT_DURING_SERIALIZE");
}

void RaiseNoMemory(std::uint64_t lineTag) {
  throw Common::Error(lineTag, kNoMemory, "SERIALIZER_ERROR_NO_MEMORY");
}

}  // namespace Serialization
