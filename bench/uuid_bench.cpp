// GenerateUuid and FormatUuid beside the system's own identifier functions in the same run:
// libuuid's uuid_generate_random and uuid_unparse_upper natively, RPC's UuidCreate and
// UuidToStringA on Windows.

#include <benchmark/benchmark.h>

#include <string>

#include "identifiers/uuid_generation.h"

#if defined(_WIN32)
#include "uuid_peers_win.h"
#else
#include "uuid_peers_posix.h"
#endif

namespace peer {

struct HollinUuid {
  using Value = Common::Uuid;
  static void Generate(Value& value) { Common::GenerateUuid(value); }
  static std::string Format(const Value& value) { return Common::FormatUuid(value); }
};

}  // namespace peer

namespace {

template <typename Peer>
void Generate(benchmark::State& state) {
  typename Peer::Value value;
  Peer::Generate(value);  // the one-time set-up stays out of the figure
  for (auto _ : state) {
    Peer::Generate(value);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}

template <typename Peer>
void Format(benchmark::State& state) {
  typename Peer::Value value;
  Peer::Generate(value);
  for (auto _ : state) {
    std::string text = Peer::Format(value);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_TEMPLATE(Generate, peer::HollinUuid);
BENCHMARK_TEMPLATE(Generate, peer::SystemUuid);
BENCHMARK_TEMPLATE(Format, peer::HollinUuid);
BENCHMARK_TEMPLATE(Format, peer::SystemUuid);

}  // namespace

BENCHMARK_MAIN();
