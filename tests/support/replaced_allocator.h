#pragma once
// The global allocation functions, replaced for a test program that makes allocations fail on
// purpose or measures the heap: every form of new and delete is served by malloc and free, and
// before each allocation the program's own policy decides whether it fails. Linked as objects, not
// from an archive, so that the replacements are in the program whichever of its files allocates
// first.

#include <cstddef>

namespace TestSupport {

// One allocation as the program asked for it.
struct AllocationRequest {
  std::size_t size;
  bool array;    // new[] rather than new
  bool nothrow;  // the std::nothrow form, which fails with null instead of std::bad_alloc
};

// The policy hook, defined by each program that links the allocator: true when `request` is to
// fail. Called for every allocation of every thread, also before main, so it must not allocate.
bool AllocationFails(const AllocationRequest& request) noexcept;

// The allocations made and not yet given back, all threads together.
long LiveAllocations() noexcept;

// The bytes asked for by those allocations, and the most there were at once since the last
// ResetPeakBytes (or since the start).
std::size_t LiveBytes() noexcept;
std::size_t PeakBytes() noexcept;
void ResetPeakBytes() noexcept;

}  // namespace TestSupport
