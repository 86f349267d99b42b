#include "support/tracing_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <random>
#include <thread>

#include "core/text.h"
#include "hollin/uuid.h"

namespace PluginTest {
namespace {

// The handlers are plain functions, so what they see lives here. They run one at a time under
// the plug-in lock, which is what the overlap counter checks; the counter itself is atomic so
// that a broken lock is reported rather than raced on.
using Identifier = std::array<unsigned char, sizeof(Common::Uuid)>;
struct Arrivals {
  std::vector<std::uint32_t> next;  // per thread: the index expected next
  std::vector<Identifier> identifiers;
  std::uint64_t outOfOrder = 0;
  std::uint64_t flushed = 0;
};
Arrivals* arrivals = nullptr;
std::atomic<int> inside{0};
std::atomic<std::uint64_t> overlaps{0};

// A trace is delivered on its own thread or queued; only a handler's installation delivers
// queued events, on the installing thread.
thread_local bool installing = false;

void Receive(EventManagement::Event* event) {
  if (inside.fetch_add(1) != 0) ++overlaps;
  const auto* job = static_cast<const JobManagement::JobMessageEvent*>(event);
  std::uint32_t& next = arrivals->next.at(job->data.Module);
  if (job->data.ErrorCode != next) ++arrivals->outOfOrder;
  next = job->data.ErrorCode + 1;
  Identifier identifier;
  std::memcpy(identifier.data(), &job->id, identifier.size());
  arrivals->identifiers.push_back(identifier);
  if (installing) ++arrivals->flushed;
  inside.fetch_sub(1);
}
// Two handlers, so that replacing one by another is a change the library can see.
void ReceiveFirst(EventManagement::Event* event) { Receive(event); }
void ReceiveSecond(EventManagement::Event* event) { Receive(event); }

}  // namespace

LoadCounts RunTracingLoad(const TraceEntryPoints& entry, std::uint32_t threads,
                          std::chrono::milliseconds duration) {
  Arrivals seen;
  seen.next.assign(threads, 0);
  seen.identifiers.reserve(1 << 20);
  arrivals = &seen;
  overlaps = 0;
  LoadCounts counts;
  counts.traced.assign(threads, 0);

  std::atomic<bool> stop{false};
  std::vector<std::thread> tracers;
  for (std::uint32_t t = 0; t < threads; ++t) {
    tracers.emplace_back([&entry, &stop, &counts, t] {
      std::uint32_t i = 0;
      for (; !stop.load(std::memory_order_relaxed); ++i)
        entry.message(2, t, i, HOLLIN_WIDE("load"));
      counts.traced[t] = i;
    });
  }
  std::thread switcher([&entry, &stop, &counts] {
    installing = true;
    const Hollin::EventHandler choices[] = {nullptr, &ReceiveFirst, &ReceiveSecond};
    std::minstd_rand random(20261222);
    while (!stop.load(std::memory_order_relaxed)) {
      entry.setEventHandler(choices[random() % 3]);
      ++counts.handlerChanges;
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
    }
  });
  std::this_thread::sleep_for(duration);
  stop = true;
  for (std::thread& tracer : tracers) tracer.join();
  switcher.join();
  installing = true;
  entry.setEventHandler(&ReceiveFirst);  // whatever waits is delivered now
  entry.setEventHandler(nullptr);
  installing = false;
  arrivals = nullptr;

  counts.arrived = seen.next;
  counts.outOfOrder = seen.outOfOrder;
  counts.overlaps = overlaps.load();
  counts.flushed = seen.flushed;
  counts.identifiers = seen.identifiers.size();
  std::sort(seen.identifiers.begin(), seen.identifiers.end());
  counts.distinctIdentifiers = static_cast<std::uint64_t>(
      std::unique(seen.identifiers.begin(), seen.identifiers.end()) - seen.identifiers.begin());
  return counts;
}

void ExpectEveryEventOnce(const LoadCounts& counts) {
  EXPECT_EQ(counts.overlaps, 0u) << "handler calls overlapped";
  EXPECT_EQ(counts.outOfOrder, 0u) << "events lost, doubled or out of their thread's order";
  EXPECT_EQ(counts.arrived, counts.traced) << "per thread: events received against traces made";
  std::uint64_t traced = 0;
  for (std::uint32_t made : counts.traced) traced += made;
  EXPECT_EQ(counts.identifiers, traced) << "arrivals against traces made";
  EXPECT_EQ(counts.distinctIdentifiers, traced) << "an identifier arrived twice";
  for (std::uint32_t made : counts.traced) EXPECT_GT(made, 0u) << "a thread never traced";
  EXPECT_GT(counts.handlerChanges, 100u) << "the handler hardly changed";
  EXPECT_GT(counts.flushed, 0u) << "no event ever waited for a handler";
}

}  // namespace PluginTest
