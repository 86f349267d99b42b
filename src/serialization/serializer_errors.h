#pragma once
// The errors that the packet serializers raise (serializer_errors.cpp). Both serializers raise
// the same error with the same line tag for the same misuse, so a report names the misuse
// whichever of them met it.

#include <cstdint>
#include <new>

namespace Serialization {

// Line tags of the raise sites; fixed for good, since they identify the site in reports.
constexpr std::uint64_t kTagEndWithoutBegin = 0x5A3F1C0D9E470001ull;
constexpr std::uint64_t kTagBeginWithoutCurrent = 0x5A3F1C0D9E470002ull;
constexpr std::uint64_t kTagValueWithoutCurrent = 0x5A3F1C0D9E470003ull;
constexpr std::uint64_t kTagNodeNotCreated = 0x5A3F1C0D9E470007ull;
constexpr std::uint64_t kTagRootNotCreated = 0x5A3F1C0D9E470008ull;

// 0x009C0001: an end without a begin, or a write with no current element.
[[noreturn]] void RaiseInconsistent(std::uint64_t lineTag);

// 0x009C0007: an element that cannot be had for lack of memory.
[[noreturn]] void RaiseNoMemory(std::uint64_t lineTag);

// The result of `make`, which builds an element: a lack of memory for any part of it is the
// serializer's own error.
template <typename Make>
auto WithElementMemory(std::uint64_t lineTag, Make&& make) {
  try {
    return make();
  } catch (const std::bad_alloc&) {
    RaiseNoMemory(lineTag);
  }
}

}  // namespace Serialization
