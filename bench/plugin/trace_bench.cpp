// Events per second through MessageTrace with a handler that only counts, on 1 to 8 threads.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/text.h"
#include "trace_target.h"

namespace {

void BM_MessageTrace(benchmark::State& state) {
  const Hollin::MessageTrace trace = TraceBench::MessageTraceCallback();
  const std::uint64_t deliveredBefore = TraceBench::DeliveredEvents();
  for (auto _ : state) trace(3, 1, 100, HOLLIN_WIDE("copying report.txt to the backup disk"));
  state.SetItemsProcessed(state.iterations());
  // On one thread the count can be read without racing the handler: every trace must have
  // reached it, or the figure measures something else.
  if (state.threads() == 1) {
    const std::uint64_t delivered = TraceBench::DeliveredEvents() - deliveredBefore;
    state.SetLabel(delivered == static_cast<std::uint64_t>(state.iterations()) ? "every trace delivered"
                                                                              : "TRACES LOST");
  }
}
BENCHMARK(BM_MessageTrace)->ThreadRange(1, 8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
