// Base64 of a block of bytes: the serializer's path (1536-byte reads from a memory stream into
// wide text), our block encoder on its own, and the platform's encoder on the same bytes.
// Throughput is in input bytes per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base64_peer.h"
#include "serialization/base64.h"
#include "streams/buf_ifile.h"

namespace {

std::vector<unsigned char> InputBytes(std::size_t length) {
  std::vector<unsigned char> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(i * 131 + i / 7);
  return bytes;
}

std::size_t TextCapacity(std::size_t length) { return (length + 2) / 3 * 4 + 1; }

// The three encoders must produce the same text, or the figures compare different work.
void CheckAgreement(const std::vector<unsigned char>& bytes) {
  std::vector<char> peerText(TextCapacity(bytes.size()));
  const std::size_t count =
      peer::EncodeBase64(bytes.data(), bytes.size(), peerText.data(), peerText.size());
  Common::buf_ifile<unsigned char> input(bytes.data(), bytes.size(), false);
  Common::WideString ours;
  Serialization::EncodeBase64(input, ours);
  const bool same = count == ours.size() &&
                    std::equal(ours.begin(), ours.end(), peerText.begin(),
                               [](Common::WideChar a, char b) { return a == Common::WideChar(b); });
  if (!same) {
    std::fprintf(stderr, "%s disagrees with our Base64 for %zu bytes\n", peer::kBase64Name,
                 bytes.size());
    std::abort();
  }
}

void Base64FromMemoryStream(benchmark::State& state) {
  const std::vector<unsigned char> bytes = InputBytes(static_cast<std::size_t>(state.range(0)));
  CheckAgreement(bytes);
  Common::WideString text;
  for (auto _ : state) {
    Common::buf_ifile<unsigned char> input(bytes.data(), bytes.size(), false);
    Serialization::EncodeBase64(input, text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void Base64Block(benchmark::State& state) {
  const std::vector<unsigned char> bytes = InputBytes(static_cast<std::size_t>(state.range(0)));
  Common::WideString text;
  for (auto _ : state) {
    text.clear();
    Serialization::AppendBase64(bytes.data(), bytes.size(), text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void PlatformBase64(benchmark::State& state) {
  const std::vector<unsigned char> bytes = InputBytes(static_cast<std::size_t>(state.range(0)));
  std::vector<char> text(TextCapacity(bytes.size()));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        peer::EncodeBase64(bytes.data(), bytes.size(), text.data(), text.size()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.SetLabel(peer::kBase64Name);
}

}  // namespace

// A packed error, one chunk, and large byte vectors.
BENCHMARK(Base64FromMemoryStream)->Arg(48)->Arg(1536)->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(Base64Block)->Arg(48)->Arg(1536)->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(PlatformBase64)->Arg(48)->Arg(1536)->Arg(64 << 10)->Arg(1 << 20);

BENCHMARK_MAIN();
