// Windows: libraries loaded by full path and their exports looked up by name.

#include "platform/shared_library_win.h"

#include <memory>
#include <utility>

#include "core/exported_function_win.h"
#include "core/scoped_handle_win.h"
#include "core/win32_win.h"
#include "errors/catalog.h"
#include "errors/error.h"
#include "platform/module_path_win.h"

namespace Common {
namespace {

constexpr std::uint32_t kLibraryNotLoaded = 0x00000001;
constexpr std::uint32_t kSymbolNotFound = 0x00000017;

// One fixed line tag per place that makes an error.
constexpr std::uint64_t kTagLoad = 0x53484C42'00000001;
constexpr std::uint64_t kTagSymbolNotFound = 0x53484C42'00000002;

class SharedLibraryWin final : public SharedLibrary {
 public:
  SharedLibraryWin(Windows::ScopedModule module, WideString path)
      : module_(std::move(module)), path_(std::move(path)) {}

  // The interface hands out bare addresses; BindExport gives them their types.
  void* FindSymbol(const char* name) const override {
    return reinterpret_cast<void*>(Windows::ExportedFunction<void (*)()>(module_.Get(), name));
  }

  void* GetSymbol(const char* name) const override {
    void* symbol = FindSymbol(name);
    if (symbol) return symbol;
    const DWORD windowsCode = ::GetLastError();
    Error error = MakeTokenError(kTagSymbolNotFound, kSymbolNotFound,
                                 CatalogText(CatalogEntry::kSymbolNotFound), path_, name);
    SetWindowsReason(error, static_cast<std::int32_t>(windowsCode));
    throw error;
  }

  WideString GetPath() const override { return path_; }

 private:
  Windows::ScopedModule module_;
  WideString path_;
};

std::unique_ptr<SharedLibrary> Load(const WideString& path, DWORD loadFlags) {
  // Owned from here on: the module is unloaded again should memory run out before the object
  // holds it.
  Windows::ScopedModule module(::LoadLibraryExW(path.c_str(), nullptr, loadFlags));
  if (!module.IsValid()) throw LibraryNotLoadedError(kTagLoad, path, ::GetLastError());
  WideString fullPath = ModuleFileName(module.Get());
  return std::make_unique<SharedLibraryWin>(std::move(module), std::move(fullPath));
}

}  // namespace

SharedLibrary::~SharedLibrary() = default;

Error LibraryNotLoadedError(std::uint64_t lineTag, const WideString& path,
                            std::uint32_t windowsCode) {
  Error error = MakeTokenError(lineTag, kLibraryNotLoaded,
                               CatalogText(CatalogEntry::kLibraryNotLoaded), path);
  SetWindowsReason(error, static_cast<std::int32_t>(windowsCode));
  return error;
}

std::unique_ptr<SharedLibrary> LoadSharedLibrary(const WideString& path, std::uint32_t flags) {
  // Flags of 4 give 0, the standard order; flags of 0 or 3 leave that bit clear and give the
  // altered order, which Windows defines only for a full path.
  return Load(path, (flags & kSharedLibraryStandardSearch) ? 0 : LOAD_WITH_ALTERED_SEARCH_PATH);
}

std::unique_ptr<SharedLibrary> LoadSharedLibraryFromSafeDirectories(const WideString& fileName) {
  // The flag governs the search for the file itself too, so the bare name is passed on without a
  // folder.
  return Load(fileName, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

}  // namespace Common
