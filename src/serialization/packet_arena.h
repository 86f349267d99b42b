#pragma once
// The memory of one serializer's packet tree: nodes, their lists and the text writer's working
// memory are carved out of blocks that the serializer owns and frees all at once with itself,
// instead of one heap allocation each. The first block is part of the arena itself, so a small
// tree built by a serializer on the stack costs no heap allocation at all.
// Nothing is returned before the end, so a list that grows leaves its old storage behind; trees
// are small, and the blocks grow with them.

#include <cstddef>
#include <cstdint>
#include <memory_resource>

#include "core/non_copyable.h"

namespace Serialization {

class PacketArena : public std::pmr::memory_resource, private Common::NonCopyable {
 public:
  PacketArena() : free_(inPlace_), left_(sizeof inPlace_) {}
  ~PacketArena() override;

  // Null when no block can be had; for the nodes, whose absence the serializer reports itself.
  // Inline while the current block has room: a packet makes a few dozen of these.
  void* TryAllocate(std::size_t bytes, std::size_t alignment) noexcept {
    // Alignments are powers of two: the padding is a mask, not a division.
    const std::size_t padding = -reinterpret_cast<std::uintptr_t>(free_) & (alignment - 1);
    if (left_ >= padding && left_ - padding >= bytes && free_ != nullptr) {
      void* memory = free_ + padding;
      free_ += padding + bytes;
      left_ -= padding + bytes;
      return memory;
    }
    return AllocateInNewBlock(bytes, alignment);
  }

 private:
  // For the lists: a lack of memory is the allocator's exception, as with the standard one.
  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }

  // A packed identity (four elements) and its writing fit in the first block; each further
  // block doubles, starting from this size again.
  static constexpr std::size_t kFirstBlockBytes = 2048;

  void* AllocateInNewBlock(std::size_t bytes, std::size_t alignment) noexcept;

  struct Block {
    Block* next;
  };
  // The heap blocks, newest first; the one in place is not among them.
  Block* blocks_ = nullptr;
  unsigned char* free_;
  std::size_t left_;
  std::size_t nextBlockBytes_ = kFirstBlockBytes;
  alignas(std::max_align_t) unsigned char inPlace_[kFirstBlockBytes];
};

}  // namespace Serialization
