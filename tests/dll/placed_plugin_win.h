#pragma once
// Windows: hollin.dll placed by a test in a folder of its own under %TEMP%, with the resource.dll
// of the test's choice beside it, for the programs that run from a folder of the build without
// resource.dll (the library also takes the one beside its host program).

#include <string>

#include "core/win32_win.h"

namespace PluginTest {

// The build's bin folder, one level above the running program: hollin.dll with the build's
// archive, its bare copy bare\hollin.dll, resource.dll and the test variants of resource.dll in
// resource-variants\<variant>\.
std::wstring BuildFolder();

std::string ReadFileBytes(const std::wstring& path);
void WriteFileBytes(const std::wstring& path, const std::string& bytes);

class PlacedPlugin {
 public:
  // An empty folder named after `name` and the process.
  explicit PlacedPlugin(const std::wstring& name);
  // Removes the folder with what the test placed in it.
  ~PlacedPlugin();
  PlacedPlugin(const PlacedPlugin&) = delete;
  PlacedPlugin& operator=(const PlacedPlugin&) = delete;

  // Ends with a backslash.
  const std::wstring& Folder() const { return folder_; }
  std::wstring PluginPath() const { return folder_ + L"hollin.dll"; }
  std::wstring ResourceLibraryPath() const { return folder_ + L"resource.dll"; }

  // Writes `module` as hollin.dll.
  void PlaceModule(const std::string& module) const;
  // Copies the file `library` as resource.dll; an empty path removes resource.dll.
  void PlaceResourceLibrary(const std::wstring& library) const;

  // LoadLibraryW's error for hollin.dll: 0 when it loaded (it is unloaded again at once). Either
  // way, neither hollin.dll nor the resource.dll beside it stays mapped.
  DWORD LoadError() const;

 private:
  std::wstring folder_;
};

}  // namespace PluginTest
