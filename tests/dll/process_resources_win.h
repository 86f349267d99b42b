#pragma once
// Windows: what the host process holds, measured so that a load of hollin.dll that keeps something
// shows. Wine answers some of the direct counters with 0; each function says what stands in.

#include <cstdint>

namespace PluginTest {

// GetProcessHandleCount, or under Wine (which answers 0 but hands out the lowest free handle
// slot first) the slot of a fresh handle.
std::uint64_t HandlesInUse();

// PrivateUsage, or under Wine (which leaves it 0) PagefileUsage: on Windows the commit charge,
// under Wine the resident anonymous pages.
std::uint64_t PrivateBytes();

// The bytes of every busy block of every heap of the process, exact to the byte.
std::uint64_t HeapBytesInUse();

// How many TLS indexes TlsAlloc still has. Counted, since the lowest free index need not move
// when one is kept: a library mapped for a load may hold a lower one meanwhile.
std::uint32_t FreeTlsIndexes();

// All four at one moment. The TLS count comes first: counting makes Wine allocate the thread's
// slots beyond the first 64 once, which the other figures must not take for growth.
struct ProcessResources {
  std::uint32_t freeTlsIndexes;
  std::uint64_t handles;
  std::uint64_t privateBytes;
  std::uint64_t heapBytes;
};
ProcessResources MeasureProcessResources();

// What may have grown between two measures, and by how much; TLS indexes may not change at all.
struct GrowthSlack {
  std::uint64_t handles;
  std::uint64_t privateBytes;
  std::uint64_t heapBytes;
};
void ExpectNoGrowth(const ProcessResources& before, const ProcessResources& after,
                    const GrowthSlack& slack);

}  // namespace PluginTest
