#include "plugin/trace_buffers.h"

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
  for (Set& set : sets_) {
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
