#include "catalog_loader/largest_array_request.h"

#include <atomic>
#include <new>

namespace {

constexpr std::size_t kCeiling = std::size_t{256} << 20;
std::atomic<std::size_t> largest{0};

}  // namespace

namespace CatalogTest {

void ResetLargestArrayRequest() noexcept { largest = 0; }
std::size_t LargestArrayRequest() noexcept { return largest; }

}  // namespace CatalogTest

// Served by the throwing form, so that the default operator delete[] frees it in kind.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  std::size_t seen = largest.load();
  while (size > seen && !largest.compare_exchange_weak(seen, size)) {
  }
  if (size > kCeiling) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}
