/*
 * Replaces the global new and delete operators so that tests can make chosen allocations fail and
 * can measure live blocks, live bytes and the peak. The operators lead to Allocate and Free,
 * directly or through the aligned pair, and these two keep the atomic counters. A size header in
 * front of the memory links the two: Allocate writes it and Free reads it back.
 */
#include "support/replaced_allocator.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Each block carries the size asked for in front of it, so that a free knows what it gives back;
// the header keeps malloc's alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::atomic<long> live{0};
// Counts the sizes passed to Allocate without the header. For alignments above kHeader that
// includes the extra room.
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

// Returns null both when the test's rule refuses the request and when malloc fails; the counters
// change only after success. A request for zero bytes still yields a distinct non-null pointer,
// because the header is allocated anyway.
void* Allocate(std::size_t size, bool array, bool nothrow) noexcept {
  if (TestSupport::AllocationFails({size, array, nothrow})) return nullptr;
  unsigned char* block = static_cast<unsigned char*>(std::malloc(kHeader + size));
  if (!block) return nullptr;
  *reinterpret_cast<std::size_t*>(block) = size;
  ++live;
  const std::size_t bytes = liveBytes += size;
  std::size_t peak = peakBytes.load();
  // A failed exchange reloads `peak`, so the loop ends once this total is stored or another thread
  // has recorded one at least as high.
  while (bytes > peak && !peakBytes.compare_exchange_weak(peak, bytes)) {
  }
  return block + kHeader;
}

void* AllocateOrThrow(std::size_t size, bool array) {
  if (void* memory = Allocate(size, array, false)) return memory;
  throw std::bad_alloc();
}

void Free(void* memory) noexcept {
  if (!memory) return;
  unsigned char* block = static_cast<unsigned char*>(memory) - kHeader;
  --live;
  // The size has to be read before the block is released.
  liveBytes -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

// The aligned forms, which the standard memory resource of the heap uses: an alignment that
// malloc's keeps is served as any block; a larger one from a block that much larger, with the
// block's own address just before the memory handed out.
void* AllocateAligned(std::size_t size, std::align_val_t alignment, bool nothrow) {
  const auto bytes = static_cast<std::size_t>(alignment);
  if (bytes <= kHeader) {
    void* memory = Allocate(size, false, nothrow);
    if (!memory && !nothrow) throw std::bad_alloc();
    return memory;
  }
  // The room added equals the alignment. That is enough for the gap in front, since both the
  // block's address and the alignment are multiples of kHeader.
  auto* block = static_cast<unsigned char*>(Allocate(size + bytes, false, nothrow));
  if (!block) {
    if (nothrow) return nullptr;
    throw std::bad_alloc();
  }
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block) + sizeof(void*);
  // Rounds up past space for one pointer; the mask relies on alignments being powers of two. For
  // alignment 64, 8-byte pointers and a block at 0x1010, start is 0x1018 and memory is 0x1040,
  // with the block's address stored at 0x1038.
  auto* memory = reinterpret_cast<unsigned char*>((start + bytes - 1) & ~(bytes - 1));
  reinterpret_cast<void**>(memory)[-1] = block;
  return memory;
}

// The alignment must be the one used to allocate, because it decides whether a block address is
// stored in front of the memory.
void FreeAligned(void* memory, std::align_val_t alignment) noexcept {
  if (!memory || static_cast<std::size_t>(alignment) <= kHeader) return Free(memory);
  Free(reinterpret_cast<void**>(memory)[-1]);
}

}  // namespace

namespace TestSupport {

long LiveAllocations() noexcept { return live.load(); }
std::size_t LiveBytes() noexcept { return liveBytes.load(); }
std::size_t PeakBytes() noexcept { return peakBytes.load(); }
// Restarts the measurement from what is live now, so a later peak covers the allocations that
// follow.
void ResetPeakBytes() noexcept { peakBytes = liveBytes.load(); }

}  // namespace TestSupport

void* operator new(std::size_t size) { return AllocateOrThrow(size, false); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, true); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, false, true);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, true, true);
}
void operator delete(void* memory) noexcept { Free(memory); }
void operator delete[](void* memory) noexcept { Free(memory); }
// The size argument is not needed, as the header already holds it.
void operator delete(void* memory, std::size_t) noexcept { Free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Free(memory); }
// Called when a constructor throws inside a non-throwing new.
void operator delete(void* memory, const std::nothrow_t&) noexcept { Free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { Free(memory); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment, false);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment, false);
}
// The nothrow flag makes AllocateAligned return null; an exception leaving this noexcept operator
// would end the program.
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment, true);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment, true);
}
void operator delete(void* memory, std::align_val_t alignment) noexcept {
  FreeAligned(memory, alignment);
}
void operator delete[](void* memory, std::align_val_t alignment) noexcept {
  FreeAligned(memory, alignment);
}
void operator delete(void* memory, std::size_t, std::align_val_t alignment) noexcept {
  FreeAligned(memory, alignment);
}
void operator delete[](void* memory, std::size_t, std::align_val_t alignment) noexcept {
  FreeAligned(memory, alignment);
}
void operator delete(void* memory, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  FreeAligned(memory, alignment);
}
void operator delete[](void* memory, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  FreeAligned(memory, alignment);
}
