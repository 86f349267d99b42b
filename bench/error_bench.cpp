// Packing and unpacking a three-error chain with parameters (and unpacking the same with long
// texts), in bytes of packed form per second, beside a plain copy of the same bytes into a new
// array as the floor that any packer pays (for both chains).

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "errors/packed_error.h"

namespace {

using Common::Error;

// A library-load failure: path and function, a missing-symbol error with token and subtoken,
// and the Windows error underneath.
Error ThreeErrorChain() {
  Error outer = Common::MakePathError(
      0x1001, 0x00140FA2, HOLLIN_WIDE("C:\\Program Files\\Velmora\\icu38.dll"), "ures_openDirect");
  Error middle = Common::MakeTokenError(0x1002, 0x00000017,
                                        HOLLIN_WIDE("Cannot find the symbol in dynamic library."),
                                        HOLLIN_WIDE("icu38.dll"), "ures_openDirect_3_8");
  Common::SetReason(middle, Common::MakeWindowsError(127));
  Common::SetReason(outer, middle);
  return outer;
}

// The same shape with texts of some kilobytes, as a long error text or a path list makes them:
// the decoder's speed on its texts rather than on its record heads.
Error ChainWithLongTexts() {
  Common::WideString message;
  while (message.size() < 4000) message += HOLLIN_WIDE("The component could not be started. ");
  Common::WideString path = HOLLIN_WIDE("C:\\Program Files\\Velmora");
  while (path.size() < 2000) path += HOLLIN_WIDE("\\Common\\Shared\\Components");
  Error outer = Common::MakePathError(0x1001, 0x00140FA2, path.c_str(), "ures_openDirect");
  Error middle = Common::MakeTokenError(0x1002, 0x00000017, message.c_str(), path.c_str(),
                                        "ures_openDirect_3_8");
  Common::SetReason(middle, Error(0x1003, 0x00010002, message.c_str()));
  Common::SetReason(outer, middle);
  return outer;
}

std::vector<unsigned char> Packed(const Error& error) {
  std::uint32_t length = 0;
  unsigned char* bytes = Common::PackError(error, length);
  std::vector<unsigned char> packed(bytes, bytes + length);
  delete[] bytes;
  return packed;
}

void PackError(benchmark::State& state) {
  const Error chain = ThreeErrorChain();
  std::uint32_t length = 0;
  for (auto _ : state) {
    unsigned char* bytes = Common::PackError(chain, length);
    benchmark::DoNotOptimize(bytes);
    delete[] bytes;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * length);
}

void UnpackChain(benchmark::State& state, const Error& chain) {
  const std::vector<unsigned char> packed = Packed(chain);
  for (auto _ : state) {
    Error error = Common::UnpackError(packed.data(), static_cast<std::uint32_t>(packed.size()));
    benchmark::DoNotOptimize(error.Record());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packed.size()));
  state.SetLabel(std::to_string(packed.size()) + " bytes");
}

void UnpackError(benchmark::State& state) { UnpackChain(state, ThreeErrorChain()); }
void UnpackErrorWithLongTexts(benchmark::State& state) { UnpackChain(state, ChainWithLongTexts()); }

// As the resource files receive it: the chain at the front of a zero-filled 4096-byte buffer.
void UnpackErrorFromFixedBuffer(benchmark::State& state) {
  std::vector<unsigned char> buffer = Packed(ThreeErrorChain());
  const std::size_t packedSize = buffer.size();
  buffer.resize(4096, 0);
  for (auto _ : state) {
    Error error = Common::UnpackError(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    benchmark::DoNotOptimize(error.Record());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packedSize));
}

void CopyChain(benchmark::State& state, const Error& chain) {
  const std::vector<unsigned char> packed = Packed(chain);
  for (auto _ : state) {
    auto* copy = new unsigned char[packed.size()];
    std::memcpy(copy, packed.data(), packed.size());
    benchmark::DoNotOptimize(copy);
    benchmark::ClobberMemory();
    delete[] copy;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packed.size()));
}

void CopyPackedBytes(benchmark::State& state) { CopyChain(state, ThreeErrorChain()); }
void CopyPackedBytesWithLongTexts(benchmark::State& state) {
  CopyChain(state, ChainWithLongTexts());
}

BENCHMARK(PackError);
BENCHMARK(UnpackError);
BENCHMARK(UnpackErrorWithLongTexts);
BENCHMARK(UnpackErrorFromFixedBuffer);
BENCHMARK(CopyPackedBytes);
BENCHMARK(CopyPackedBytesWithLongTexts);

}  // namespace

BENCHMARK_MAIN();
