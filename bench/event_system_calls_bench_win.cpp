// Windows: the system calls that every traced event makes, alone, from 1, 2, 4 and 8 threads at
// once: heap blocks of the C runtime, the run-time lookup of the time conversion, and 16 random
// bytes from one shared CryptoAPI context. Where these totals fall as threads are added, the
// platform serialises them, and no trace made of them can scale past that.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/scoped_handle_win.h"
#include "core/win32_win.h"

#include <wincrypt.h>

namespace {

// The sizes of one event's blocks: record, message, packed data, serializer block.
void HeapBlocks(benchmark::State& state) {
  constexpr std::size_t kSizes[] = {192, 96, 160, 2048};
  for (auto _ : state) {
    void* blocks[std::size(kSizes)];
    for (std::size_t i = 0; i < std::size(kSizes); ++i) blocks[i] = std::malloc(kSizes[i]);
    benchmark::DoNotOptimize(blocks);
    for (void* block : blocks) std::free(block);
  }
  state.SetItemsProcessed(state.iterations() * std::size(kSizes));
}

void TimeConversionLookup(benchmark::State& state) {
  for (auto _ : state) {
    FARPROC found = GetProcAddress(GetModuleHandleA("Ntdll.dll"), "RtlTimeToSecondsSince1970");
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations());
}

HCRYPTPROV SharedProvider() {
  static const Windows::ScopedCryptContext provider = [] {
    HCRYPTPROV acquired = 0;
    CryptAcquireContextA(&acquired, nullptr, nullptr, PROV_RSA_FULL,
                         CRYPT_VERIFYCONTEXT | CRYPT_SILENT);
    return Windows::ScopedCryptContext(acquired);
  }();
  return provider.Get();
}

void RandomBytes(benchmark::State& state) {
  const HCRYPTPROV provider = SharedProvider();
  if (!provider) state.SetLabel("no CryptoAPI provider: every call fails at once");
  for (auto _ : state) {
    BYTE bytes[16];
    CryptGenRandom(provider, sizeof bytes, bytes);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations());
}

#define THREADED(function)                                                                         \
  BENCHMARK(function)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();
THREADED(HeapBlocks)
THREADED(TimeConversionLookup)
THREADED(RandomBytes)

}  // namespace

BENCHMARK_MAIN();
