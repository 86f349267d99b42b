// Windows: the C interface's cost beside the C++ one, through the real hollin.dll's import
// library: a message trace through hollin_trace_message to a C handler against the C++ callback
// to a C++ handler, and reading an event's fields through hollin_event_read against reading the
// same fields from the record in place.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "hollin/hollin.h"
#include "hollin/host.h"

namespace {

constexpr const wchar_t* kMessage = L"copying report.txt to the backup disk";

Hollin::MessageTrace messageTrace = nullptr;
std::uint64_t delivered = 0;  // written under the library's lock, read on one thread

std::intptr_t KeepCallbacks(Hollin::MessageTrace message, Hollin::FormattedTrace,
                            Hollin::ErrorTrace, Hollin::HostArgument, Hollin::HostArgument,
                            Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument,
                            Hollin::HostArgument) {
  messageTrace = message;
  return 0;
}

void CountCxx(EventManagement::Event*) { ++delivered; }
void CountC(const hollin_event*, void* context) { ++*static_cast<std::uint64_t*>(context); }

void Label(benchmark::State& state, std::uint64_t before) {
  state.SetItemsProcessed(state.iterations());
  const bool every = delivered - before == static_cast<std::uint64_t>(state.iterations());
  state.SetLabel(every ? "every trace delivered" : "TRACES LOST");
}

void BM_MessageTraceThroughTheCxxCallback(benchmark::State& state) {
  if (!messageTrace) RegisterTraces(&KeepCallbacks);
  SetEventHandler(&CountCxx);
  const std::uint64_t before = delivered;
  for (auto _ : state) messageTrace(3, 1, 100, kMessage);
  Label(state, before);
  SetEventHandler(nullptr);
}
BENCHMARK(BM_MessageTraceThroughTheCxxCallback)->UseRealTime();

void BM_MessageTraceThroughTheCCall(benchmark::State& state) {
  hollin_set_event_handler(&CountC, &delivered);
  const std::uint64_t before = delivered;
  for (auto _ : state) benchmark::DoNotOptimize(hollin_trace_message(3, 1, 100, kMessage, nullptr));
  Label(state, before);
  hollin_set_event_handler(nullptr, nullptr);
}
BENCHMARK(BM_MessageTraceThroughTheCCall)->UseRealTime();

// One event as a handler received it, kept by copying the record.
const JobManagement::JobMessageEvent& KeptEvent() {
  static JobManagement::JobMessageEvent* kept = nullptr;
  if (!kept) {
    if (!messageTrace) RegisterTraces(&KeepCallbacks);
    SetEventHandler([](EventManagement::Event* event) {
      kept =
          new JobManagement::JobMessageEvent(*static_cast<JobManagement::JobMessageEvent*>(event));
    });
    messageTrace(3, 1, 100, kMessage);
    SetEventHandler(nullptr);
  }
  return *kept;
}

void BM_EventFieldsThroughTheCCall(benchmark::State& state) {
  const auto* event = reinterpret_cast<const hollin_event*>(&KeptEvent());
  hollin_event_view view;
  for (auto _ : state) {
    view.size = sizeof view;
    benchmark::DoNotOptimize(hollin_event_read(event, &view));
    benchmark::DoNotOptimize(view);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventFieldsThroughTheCCall);

// The peer: the same fields, read from the record in place into the same view.
void BM_EventFieldsFromTheCxxRecord(benchmark::State& state) {
  const JobManagement::JobMessageEvent& event = KeptEvent();
  hollin_event_view view;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&event);
    view.record_version = event.recordVersion;
    view.type_group = event.typeGroup;
    view.type_code = event.typeCode;
    view.level = event.level;
    view.module = event.data.Module;
    view.code = event.data.ErrorCode;
    view.property_count = static_cast<std::uint32_t>(event.properties.size());
    std::memcpy(view.id, &event.id, sizeof view.id);
    std::memcpy(view.aux_id1, event.auxId1, sizeof view.aux_id1);
    std::memcpy(view.aux_id2, event.auxId2, sizeof view.aux_id2);
    view.time_stamp = event.timeStamp;
    view.message = event.message.c_str();
    view.message_length = event.message.size();
    view.packed_data = event.packedData.data();
    view.packed_data_length = event.packedData.size();
    benchmark::DoNotOptimize(view);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventFieldsFromTheCxxRecord);

}  // namespace

BENCHMARK_MAIN();
