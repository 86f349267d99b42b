// Windows: a fresh process for the load test: it imports none of the windowing modules, loads
// hollin.dll from its own folder and answers in its exit code which of them the load mapped.

#include <iterator>
#include <string>

#include "windowing_modules_win.h"

namespace {

DWORD MappedModules() {
  DWORD mapped = 0;
  for (std::size_t index = 0; index < std::size(PluginTest::kWindowingModules); ++index) {
    if (GetModuleHandleW(PluginTest::kWindowingModules[index])) mapped |= DWORD{1} << index;
  }
  return mapped;
}

}  // namespace

int main() {
  if (MappedModules() != 0) return PluginTest::kProbeMappedBeforeLoad;
  wchar_t path[4 * MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, 4 * MAX_PATH);
  std::wstring library(path, length);
  library.resize(library.find_last_of(L"\\/") + 1);
  library += L"hollin.dll";
  if (!LoadLibraryW(library.c_str())) return PluginTest::kProbeLoadFailed;
  return static_cast<int>(MappedModules());
}
