// POSIX: queueing events while no handler is installed: the time per event as the queue grows,
// beside a std::vector of the same records. Growth relocates every waiting event, so a record that
// only copies pays for all of its texts and buffers again at each growth.

#include <benchmark/benchmark.h>

#include <vector>

#include "core/text.h"
#include "plugin/event_delivery.h"

namespace {

constexpr int kEvents = 10000;

JobManagement::JobMessageEvent SampleEvent() {
  JobManagement::JobMessageEvent event(JobManagement::JobMessageEventData{1, 100});
  event.message = HOLLIN_WIDE("copying report.txt to the backup disk of the night run");
  return event;
}

void BM_PendingQueue(benchmark::State& state) {
  JobManagement::JobMessageEvent event = SampleEvent();
  for (auto _ : state) {
    Plugin::EventDelivery delivery;
    for (int i = 0; i < kEvents; ++i) delivery.DeliverEvent(event);
    delivery.Shutdown();
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_PendingQueue);

void BM_StdVectorPushBack(benchmark::State& state) {
  const JobManagement::JobMessageEvent event = SampleEvent();
  for (auto _ : state) {
    std::vector<JobManagement::JobMessageEvent> queue;
    for (int i = 0; i < kEvents; ++i) queue.push_back(event);
    benchmark::DoNotOptimize(queue.data());
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_StdVectorPushBack);

}  // namespace
