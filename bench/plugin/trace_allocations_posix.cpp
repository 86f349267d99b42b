// POSIX: heap allocations per trace, counted by this binary's own global operator new: every buffer
// of the event, the serializer, its tree and its output. Natively only: hollin.dll allocates
// through its own run-time library, out of the host's sight.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/text.h"
#include "trace_target.h"

namespace {

thread_local std::uint64_t allocations = 0;

void* Allocate(std::size_t size) noexcept {
  ++allocations;
  return std::malloc(size != 0 ? size : 1);
}

void* AllocateOrThrow(std::size_t size) {
  if (void* block = Allocate(size)) return block;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace {

void CountAllocations(benchmark::State& state, void (*trace)()) {
  TraceBench::Target();
  trace();  // one-time set-up (random source, converter lookup, a spare set's buffers)
  const std::uint64_t before = allocations;
  for (auto _ : state) trace();
  state.counters["allocations_per_trace"] = benchmark::Counter(
      static_cast<double>(allocations - before), benchmark::Counter::kAvgIterations);
}

void Message() {
  TraceBench::Target().message(3, 1, 100, HOLLIN_WIDE("copying report.txt to the backup disk"));
}

void Formatted() {
  Hollin::TraceParameter parameters[2] = {};
  parameters[0].name = "file";
  parameters[0].kind = Hollin::kTraceWideText;
  parameters[0].value.wide = HOLLIN_WIDE("report.txt");
  parameters[1].name = "bytes";
  parameters[1].kind = Hollin::kTraceUInt64;
  parameters[1].value.uint64 = 48213;
  TraceBench::Target().formatted(3, 1, 100, HOLLIN_WIDE("copying to the backup disk"), parameters,
                                 2);
}

void Error() { TraceBench::Target().error(3, &TraceBench::ThreeErrorChain()); }

BENCHMARK_CAPTURE(CountAllocations, MessageTrace, &Message);
BENCHMARK_CAPTURE(CountAllocations, FormattedTrace, &Formatted);
BENCHMARK_CAPTURE(CountAllocations, ErrorTrace, &Error);

}  // namespace
