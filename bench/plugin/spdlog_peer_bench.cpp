// The peer: spdlog's synchronous logger on a null sink, logging the same message.

#include <benchmark/benchmark.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/null_sink.h>

#include <memory>

namespace {

spdlog::logger& NullLogger() {
  static spdlog::logger logger("null", std::make_shared<spdlog::sinks::null_sink_mt>());
  return logger;
}

void BM_SpdlogNullSink(benchmark::State& state) {
  spdlog::logger& logger = NullLogger();
  for (auto _ : state) logger.info("copying report.txt to the backup disk");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpdlogNullSink)->ThreadRange(1, 16)->UseRealTime();

}  // namespace
