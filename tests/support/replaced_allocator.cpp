#include "support/replaced_allocator.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Each block carries the size asked for in front of it, so that a free knows what it gives back;
// the header keeps malloc's alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::atomic<long> live{0};
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* Allocate(std::size_t size, bool array, bool nothrow) noexcept {
  if (TestSupport::AllocationFails({size, array, nothrow})) return nullptr;
  unsigned char* block = static_cast<unsigned char*>(std::malloc(kHeader + size));
  if (!block) return nullptr;
  *reinterpret_cast<std::size_t*>(block) = size;
  ++live;
  const std::size_t bytes = liveBytes += size;
  std::size_t peak = peakBytes.load();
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
  liveBytes -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

namespace TestSupport {

long LiveAllocations() noexcept { return live.load(); }
std::size_t LiveBytes() noexcept { return liveBytes.load(); }
std::size_t PeakBytes() noexcept { return peakBytes.load(); }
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
void operator delete(void* memory, std::size_t) noexcept { Free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Free(memory); }
// Called when a constructor throws inside a non-throwing new.
void operator delete(void* memory, const std::nothrow_t&) noexcept { Free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { Free(memory); }
