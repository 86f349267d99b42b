#include "plugin/trace_buffers.h"

#include <cstdint>

namespace Plugin {
namespace {

// Emptied, keeping storage up to the limit: a larger buffer is freed.
template <class Buffer>
void Trim(Buffer& buffer) noexcept {
  if (buffer.capacity() * sizeof(typename Buffer::value_type) > SpareTraceBuffers::kMostKeptBytes) {
    Buffer().swap(buffer);
  } else {
    buffer.clear();
  }
}

}  // namespace

SpareTraceBuffers::Set* SpareTraceBuffers::Take() noexcept {
  if (kBypassed) return nullptr;
  // Each thread starts its search at a set of its own, chosen by the page its stack is on: it
  // mostly finds the set it used last, still in its cache, and takers on other threads rarely
  // meet at the same sets.
  const unsigned char here = 0;
  const std::uint64_t page = reinterpret_cast<std::uintptr_t>(&here) >> 12;
  const std::size_t first = static_cast<std::size_t>((page * 0x9E3779B97F4A7C15u) >> 32) % kSets;
  for (std::size_t i = 0; i < kSets; ++i) {
    Set& set = sets_[(first + i) % kSets];
    // Read first, so that a set in use costs its taker's cache line no write.
    if (set.taken.load(std::memory_order_relaxed)) continue;
    if (!set.taken.exchange(true, std::memory_order_acquire)) return &set;
  }
  return nullptr;
}

void SpareTraceBuffers::GiveBack(Set* set) noexcept {
  Trim(set->buffers.text);
  Trim(set->buffers.scratch);
  Trim(set->buffers.packed);
  set->taken.store(false, std::memory_order_release);
}

}  // namespace Plugin
