// Packing and unpacking a three-error chain with parameters, in bytes of packed form per second,
// beside a plain copy of the same bytes into a new array as the floor that any packer pays; and
// unpacking and copying a chain whose texts are long, where the cost per byte of text dominates.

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

// The same three errors with texts of a few thousand characters each: a deep path, a long
// message and a long token, as a failure that quotes a document or a command line carries.
Error LongTextChain() {
  const Common::WideString folder = HOLLIN_WIDE("\\nested folder of the job queue");
  Common::WideString path = HOLLIN_WIDE("C:\\Program Files\\Velmora");
  while (path.size() < 2000) path += folder;
  path += HOLLIN_WIDE("\\icu38.dll");
  Common::WideString message;
  while (message.size() < 4000) {
    message += HOLLIN_WIDE("Cannot find the symbol in dynamic library. ");
  }
  Common::WideString token;
  while (token.size() < 3000) token += HOLLIN_WIDE("--option=value with spaces ");
  Error outer = Common::MakePathError(0x1001, 0x00140FA2, path.c_str(), "ures_openDirect");
  Error middle = Common::MakeTokenError(0x1002, 0x00000017, message.c_str(), token,
                                        "ures_openDirect_3_8");
  Common::SetReason(middle, Common::MakeWindowsError(127));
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

void Unpack(benchmark::State& state, const Error& chain) {
  const std::vector<unsigned char> packed = Packed(chain);
  for (auto _ : state) {
    Error error = Common::UnpackError(packed.data(), static_cast<std::uint32_t>(packed.size()));
    benchmark::DoNotOptimize(error.Record());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packed.size()));
  state.SetLabel(std::to_string(packed.size()) + " bytes");
}

void UnpackError(benchmark::State& state) { Unpack(state, ThreeErrorChain()); }
void UnpackErrorWithLongTexts(benchmark::State& state) { Unpack(state, LongTextChain()); }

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

void Copy(benchmark::State& state, const Error& chain) {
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

void CopyPackedBytes(benchmark::State& state) { Copy(state, ThreeErrorChain()); }
void CopyPackedBytesWithLongTexts(benchmark::State& state) { Copy(state, LongTextChain()); }

BENCHMARK(PackError);
BENCHMARK(UnpackError);
BENCHMARK(UnpackErrorWithLongTexts);
BENCHMARK(UnpackErrorFromFixedBuffer);
BENCHMARK(CopyPackedBytes);
BENCHMARK(CopyPackedBytesWithLongTexts);

}  // namespace

BENCHMARK_MAIN();
