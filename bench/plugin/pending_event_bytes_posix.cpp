// POSIX: the memory one pending event holds: the heap in use (glibc's own count) grows by this much
// per event queued while no handler is installed, the queue's own storage included.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "core/text.h"
#include "plugin/event_delivery.h"

namespace {

JobManagement::JobMessageEvent SampleEvent() {
  JobManagement::JobMessageEvent event(JobManagement::JobMessageEventData{1, 100});
  event.message = HOLLIN_WIDE("copying report.txt to the backup disk");
  return event;
}

void BM_PendingEventBytes(benchmark::State& state) {
  constexpr int kEvents = 10000;
  double bytesPerEvent = 0;
  for (auto _ : state) {
    Plugin::EventDelivery delivery;
    JobManagement::JobMessageEvent event = SampleEvent();
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < kEvents; ++i) delivery.DeliverEvent(event);
    const std::size_t after = mallinfo2().uordblks;
    bytesPerEvent = static_cast<double>(after - before) / kEvents;
    delivery.Shutdown();
  }
  state.counters["bytes_per_pending_event"] = bytesPerEvent;
  state.counters["record_bytes"] = sizeof(JobManagement::JobMessageEvent);
  // The event's content: its message with the terminator and its packed data.
  const JobManagement::JobMessageEvent event = SampleEvent();
  state.counters["message_bytes"] = (event.message.size() + 1) * sizeof(Common::WideChar);
  state.counters["packed_bytes"] = event.packedData.size();
}
BENCHMARK(BM_PendingEventBytes)->Iterations(3);

}  // namespace
