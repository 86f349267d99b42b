// Windows: LoadLibrary+FreeLibrary of hollin.dll beside a plain DLL of the same build, in one run:
// the cost of the library's imports and start-up above what loading any DLL costs. A third row, the
// plain DLL with an import of advapi32, shows how much of that one system import takes.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/win32_win.h"

namespace {

// The libraries the build puts beside the benchmark.
const wchar_t* const kLibraries[] = {L"hollin.dll", L"plain_library.dll", L"advapi32_library.dll"};

std::wstring BesideTheBenchmark(const wchar_t* name) {
  wchar_t path[4 * MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, 4 * MAX_PATH);
  std::wstring folder(path, length);
  folder.resize(folder.find_last_of(L"\\/") + 1);
  return folder + name;
}

std::string Label(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes);
  const std::string name(path.begin() + path.find_last_of(L"\\/") + 1, path.end());
  return name + ", " + std::to_string(attributes.nFileSizeLow / 1024) + " KiB";
}

void BM_LoadAndFree(benchmark::State& state) {
  const std::wstring path = BesideTheBenchmark(kLibraries[state.range(0)]);
  for (auto _ : state) {
    const HMODULE library = LoadLibraryW(path.c_str());
    if (!library) {
      std::fprintf(stderr, "cannot load %ls: error %lu\n", path.c_str(), GetLastError());
      std::exit(1);
    }
    FreeLibrary(library);
  }
  state.SetLabel(Label(path));
}
BENCHMARK(BM_LoadAndFree)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
