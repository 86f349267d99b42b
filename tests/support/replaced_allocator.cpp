#include "support/replaced_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> live{0};

void* Allocate(std::size_t size, bool array, bool nothrow) noexcept {
  if (TestSupport::AllocationFails({size, array, nothrow})) return nullptr;
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory) ++live;
  return memory;
}

void* AllocateOrThrow(std::size_t size, bool array) {
  if (void* memory = Allocate(size, array, false)) return memory;
  throw std::bad_alloc();
}

void Free(void* memory) noexcept {
  if (!memory) return;
  --live;
  std::free(memory);
}

}  // namespace

namespace TestSupport {

long LiveAllocations() noexcept { return live.load(); }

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
