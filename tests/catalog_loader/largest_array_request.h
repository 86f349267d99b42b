#pragma once
// The largest non-throwing array allocation that the test program asked for, as the catalog's
// text block is allocated: this program replaces that allocation function to watch it. Requests
// above 256 MiB fail at once, so that a loader that asks for gigabytes is seen, not served.

#include <cstddef>

namespace CatalogTest {

// Forgets the requests made so far.
void ResetLargestArrayRequest() noexcept;
// The largest request since the last reset, in bytes.
std::size_t LargestArrayRequest() noexcept;

}  // namespace CatalogTest
