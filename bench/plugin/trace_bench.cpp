// Events per second through MessageTrace with a handler that only counts, on 1 to 32 threads;
// the two heap buffers that an event without spare buffers needs, alone on as many threads; the
// floor that every event pays (its identifier and its time stamp); beside it the error path:
// long texts per second from GetLongErrorText, ErrorTrace events per second, and MessageTrace of
// a message as long as that text, so the rendering's share shows.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/text.h"
#include "core/time_value.h"
#include "errors/error.h"
#include "identifiers/uuid_generation.h"
#include "trace_target.h"

namespace {

// On one thread the count can be read without racing the handler: every trace must have
// reached it, or the figure measures something else.
void LabelDelivery(benchmark::State& state, std::uint64_t deliveredBefore) {
  state.SetItemsProcessed(state.iterations());
  if (state.threads() != 1) return;
  const std::uint64_t delivered = TraceBench::DeliveredEvents() - deliveredBefore;
  const bool everyTrace = delivered == static_cast<std::uint64_t>(state.iterations());
  state.SetLabel(everyTrace ? "every trace delivered" : "TRACES LOST");
}

void BM_MessageTrace(benchmark::State& state) {
  const Hollin::MessageTrace trace = TraceBench::Target().message;
  const std::uint64_t deliveredBefore = TraceBench::DeliveredEvents();
  for (auto _ : state) trace(3, 1, 100, HOLLIN_WIDE("copying report.txt to the backup disk"));
  LabelDelivery(state, deliveredBefore);
}
BENCHMARK(BM_MessageTrace)->ThreadRange(1, 32)->UseRealTime();

// The heap work that every event did before the traces kept spare buffers, alone: its message
// and its packed data allocated and freed (the sizes of BM_MessageTrace's), on 1 to 16 threads,
// through the C runtime's heap: the scaling that a trace without the spare sets could not pass.
void BM_EventBuffersOnTheHeap(benchmark::State& state) {
  const Common::WideString message(HOLLIN_WIDE("copying report.txt to the backup disk"));
  constexpr std::size_t kPackedDataBytes = 152;
  for (auto _ : state) {
    Common::WideString copy(message);
    std::vector<unsigned char> packedData(kPackedDataBytes);
    benchmark::DoNotOptimize(copy.data());
    benchmark::DoNotOptimize(packedData.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventBuffersOnTheHeap)->ThreadRange(1, 16)->UseRealTime();

// What every event costs before any of its own work: one cryptographic request for its
// identifier and one clock read through the time conversion, the calls MessageTrace makes.
void BM_TraceFloor(benchmark::State& state) {
  Common::Uuid identifier;
  for (auto _ : state) {
    Common::GenerateUuid(identifier);
    benchmark::DoNotOptimize(identifier);
    benchmark::DoNotOptimize(Common::CurrentSecondsSince1970());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TraceFloor)->UseRealTime();

const Common::WideString& LongText() {
  static const Common::WideString text = [] {
    const TraceBench::TraceTarget& target = TraceBench::Target();
    Common::WideChar* rendered = target.getLongErrorText(&TraceBench::ThreeErrorChain());
    Common::WideString copy(rendered);
    target.freeExtendedErrorText(rendered);
    return copy;
  }();
  return text;
}

void BM_GetLongErrorText(benchmark::State& state) {
  const TraceBench::TraceTarget& target = TraceBench::Target();
  const Common::Error& error = TraceBench::ThreeErrorChain();
  for (auto _ : state) {
    Common::WideChar* text = target.getLongErrorText(&error);
    benchmark::DoNotOptimize(text);
    target.freeExtendedErrorText(text);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(std::to_string(LongText().size()) + " characters");
}
BENCHMARK(BM_GetLongErrorText)->ThreadRange(1, 8)->UseRealTime();

void BM_ErrorTrace(benchmark::State& state) {
  const Hollin::ErrorTrace trace = TraceBench::Target().error;
  const Common::Error& error = TraceBench::ThreeErrorChain();
  const std::uint64_t deliveredBefore = TraceBench::DeliveredEvents();
  for (auto _ : state) trace(3, &error);
  LabelDelivery(state, deliveredBefore);
}
BENCHMARK(BM_ErrorTrace)->ThreadRange(1, 8)->UseRealTime();

void BM_MessageTraceOfTheLongTextsLength(benchmark::State& state) {
  const Hollin::MessageTrace trace = TraceBench::Target().message;
  const Common::WideChar* message = LongText().c_str();
  const std::uint64_t deliveredBefore = TraceBench::DeliveredEvents();
  for (auto _ : state) trace(3, 0, 1, message);
  LabelDelivery(state, deliveredBefore);
}
BENCHMARK(BM_MessageTraceOfTheLongTextsLength)->ThreadRange(1, 8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
