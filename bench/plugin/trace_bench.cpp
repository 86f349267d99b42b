// Events per second through MessageTrace with a handler that only counts, on 1 to 8 threads.

#include <benchmark/benchmark.h>

#include "core/text.h"
#include "trace_target.h"

namespace {

void BM_MessageTrace(benchmark::State& state) {
  const Hollin::MessageTrace trace = TraceBench::MessageTraceCallback();
  for (auto _ : state) trace(3, 1, 100, HOLLIN_WIDE("copying report.txt to the backup disk"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MessageTrace)->ThreadRange(1, 8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
