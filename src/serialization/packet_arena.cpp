/*
 * Carves allocations out of a linked list of blocks, which the destructor frees together. When the
 * current block cannot hold a request, a new block takes its place and the old one's remaining
 * bytes stay unused.
 */
#include "serialization/packet_arena.h"

#include <algorithm>
#include <new>

namespace Serialization {
namespace {

constexpr std::size_t kHeaderBytes = alignof(std::max_align_t);
static_assert(kHeaderBytes >= sizeof(void*), "a block starts with its link");

}  // namespace

PacketArena::~PacketArena() {
  while (blocks_ != nullptr) {
    Block* next = blocks_->next;
    ::operator delete(blocks_);
    blocks_ = next;
  }
}

void* PacketArena::AllocateInNewBlock(std::size_t bytes, std::size_t alignment) noexcept {
  // Blocks start at kHeaderBytes past a max-aligned address; larger alignments get slack.
  const std::size_t slack = alignment > kHeaderBytes ? alignment : 0;
  const std::size_t size = std::max(nextBlockBytes_, kHeaderBytes + slack + bytes);
  void* memory = ::operator new(size, std::nothrow);
  // Nothing has changed yet, so the current block stays usable after a failure.
  if (memory == nullptr) return nullptr;
  Block* block = static_cast<Block*>(memory);
  block->next = blocks_;
  blocks_ = block;
  // Doubles the actual size, so an oversized request also raises the size of later blocks.
  nextBlockBytes_ = 2 * size;
  free_ = static_cast<unsigned char*>(memory) + kHeaderBytes;
  left_ = size - kHeaderBytes;
  return TryAllocate(bytes, alignment);
}

void* PacketArena::do_allocate(std::size_t bytes, std::size_t alignment) {
  if (void* block = TryAllocate(bytes, alignment)) return block;
  throw std::bad_alloc();
}

}  // namespace Serialization
