#pragma once
// A load that any host of the trace entry points can run: many threads trace as fast as they can
// for a fixed time while one more thread installs, replaces and removes the handler at random.
// Only counts are checked, never speed.

#include <chrono>
#include <cstdint>
#include <vector>

#include "hollin/trace.h"

namespace PluginTest {

struct TraceEntryPoints {
  Hollin::MessageTrace message;
  Hollin::SetEventHandlerFunction setEventHandler;
};

// What a load run saw once a last handler had emptied the queue.
struct LoadCounts {
  std::vector<std::uint32_t> traced;   // per tracing thread: the traces it made
  std::vector<std::uint32_t> arrived;  // per tracing thread: the events the handlers received
  std::uint64_t outOfOrder = 0;        // arrivals whose index was not the thread's next one
  std::uint64_t overlaps = 0;          // handler calls that began while another was running
  std::uint64_t identifiers = 0;       // arrivals, counted by their identifiers
  std::uint64_t distinctIdentifiers = 0;
  std::uint64_t flushed = 0;  // arrivals that had waited in the queue for a handler
  std::uint64_t handlerChanges = 0;
};

// Traces through `entry` on `threads` threads for `duration`; thread t traces module t with
// codes 0, 1, 2, ... The handlers must be installed only by this run.
LoadCounts RunTracingLoad(const TraceEntryPoints& entry, std::uint32_t threads,
                          std::chrono::milliseconds duration);

// The expectations every run must meet: each event delivered exactly once (during the run, or
// pending at its end and delivered by the last handler) and in its thread's order, as many
// distinct identifiers as traces, no overlapping handler calls, and a load worth the name.
void ExpectEveryEventOnce(const LoadCounts& counts);

}  // namespace PluginTest
