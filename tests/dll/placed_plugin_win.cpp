// Windows: hollin.dll copied into a folder of a test's own, with the resource.dll it chooses.

#include "placed_plugin_win.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "plugin_host_win.h"

#include "support/program_folder_win.h"

namespace PluginTest {

std::wstring BuildFolder() {
  // Without "..", so that the paths built on it compare equal to the loader's module paths.
  wchar_t full[MAX_PATH * 4];
  const DWORD length = GetFullPathNameW((TestSupport::ProgramFolder() + L"..\\").c_str(),
                                        MAX_PATH * 4, full, nullptr);
  EXPECT_GT(length, 0u);
  return std::wstring(full, length);
}

std::string ReadFileBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  EXPECT_TRUE(in) << "cannot read the test's input";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write the test's file";
}

namespace {

// Removes the folders `pattern` finds under `parent` with their files, where nothing holds them
// open any more.
void RemoveFolders(const std::wstring& parent, const std::wstring& pattern) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((parent + pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring folder = parent + found.cFileName + L"\\";
    for (const wchar_t* file : {L"hollin.dll", L"resource.dll"})
      DeleteFileW((folder + file).c_str());
    RemoveDirectoryW(folder.c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

PlacedPlugin::PlacedPlugin(const std::wstring& name) {
  wchar_t temp[MAX_PATH];
  EXPECT_NE(GetTempPathW(MAX_PATH, temp), 0u);
  // A resource library without its close operations keeps hollin.dll open until its process
  // ends: the folders of such earlier processes go now.
  RemoveFolders(temp, L"hollin-" + name + L"-*");
  folder_ = std::wstring(temp) + L"hollin-" + name + L"-" + std::to_wstring(GetCurrentProcessId());
  EXPECT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  folder_ += L"\\";
}

PlacedPlugin::~PlacedPlugin() {
  DeleteFileW(PluginPath().c_str());
  DeleteFileW(ResourceLibraryPath().c_str());
  RemoveDirectoryW(folder_.c_str());
}

void PlacedPlugin::PlaceModule(const std::string& module) const {
  WriteFileBytes(PluginPath(), module);
}

void PlacedPlugin::PlaceResourceLibrary(const std::wstring& library) const {
  if (library.empty()) {
    DeleteFileW(ResourceLibraryPath().c_str());
    return;
  }
  ASSERT_TRUE(CopyFileW(library.c_str(), ResourceLibraryPath().c_str(), FALSE))
      << "cannot copy " << library << ": error " << GetLastError();
}

DWORD PlacedPlugin::LoadError() const {
  const HMODULE module = LoadLibraryW(PluginPath().c_str());
  const DWORD error = module ? 0 : GetLastError();
  if (module) {
    EXPECT_TRUE(FreeLibrary(module));
  }
  EXPECT_EQ(GetModuleHandleW(PluginPath().c_str()), nullptr) << "hollin.dll stays mapped";
  EXPECT_EQ(GetModuleHandleW(ResourceLibraryPath().c_str()), nullptr)
      << "resource.dll stays mapped";
  return error;
}

}  // namespace PluginTest
