// Windows: the handles and bytes that the host process holds.

#include "process_resources_win.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/win32_win.h"

#include <psapi.h>

namespace PluginTest {

std::uint64_t HandlesInUse() {
  DWORD count = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count != 0) return count;
  const HANDLE probe = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_NE(probe, nullptr);
  CloseHandle(probe);
  return reinterpret_cast<std::uintptr_t>(probe) / 4;
}

std::uint64_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  const BOOL read = GetProcessMemoryInfo(
      GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  EXPECT_TRUE(read) << "GetProcessMemoryInfo failed with " << GetLastError();
  return counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
}

std::uint64_t HeapBytesInUse() {
  // Fixed room: a vector grown here would change what it measures.
  HANDLE heaps[256];
  const DWORD count = GetProcessHeaps(256, heaps);
  EXPECT_GT(count, 0u);
  EXPECT_LE(count, 256u) << "more heaps than the measure has room for";
  std::uint64_t bytes = 0;
  for (DWORD i = 0; i < count && i < 256; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    HeapUnlock(heaps[i]);
  }
  return bytes;
}

std::uint32_t FreeTlsIndexes() {
  // Windows has 1088 indexes, Wine as many.
  static DWORD taken[2048];
  std::uint32_t count = 0;
  while (count < 2048) {
    const DWORD index = TlsAlloc();
    if (index == TLS_OUT_OF_INDEXES) break;
    taken[count++] = index;
  }
  for (std::uint32_t i = 0; i < count; ++i) TlsFree(taken[i]);
  EXPECT_LT(count, 2048u) << "TlsAlloc did not run out";
  return count;
}

ProcessResources MeasureProcessResources() {
  ProcessResources now{};
  now.freeTlsIndexes = FreeTlsIndexes();
  now.handles = HandlesInUse();
  now.privateBytes = PrivateBytes();
  now.heapBytes = HeapBytesInUse();
  return now;
}

void ExpectNoGrowth(const ProcessResources& before, const ProcessResources& after,
                    const GrowthSlack& slack) {
  EXPECT_LE(after.handles, before.handles + slack.handles)
      << "handles in use grew from " << before.handles << " to " << after.handles;
  EXPECT_LT(after.privateBytes, before.privateBytes + slack.privateBytes)
      << "private bytes grew from " << before.privateBytes << " to " << after.privateBytes;
  EXPECT_LT(after.heapBytes, before.heapBytes + slack.heapBytes)
      << "heap bytes in use grew from " << before.heapBytes << " to " << after.heapBytes;
  EXPECT_EQ(after.freeTlsIndexes, before.freeTlsIndexes) << "TLS indexes were kept";
}

}  // namespace PluginTest
