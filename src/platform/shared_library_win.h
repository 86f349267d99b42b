#pragma once
// Windows: an owned handle of one loaded dynamic library: exports by name, the library's full path,
// and unloading when the handle is destroyed.

#include <cstdint>
#include <memory>

#include "core/non_copyable.h"
#include "core/text.h"
#include "errors/error.h"

namespace Common {

class SharedLibrary : private NonCopyable {
 public:
  SharedLibrary() = default;

  // The address of the export `name`, or null when the library has none of that name.
  virtual void* FindSymbol(const char* name) const = 0;
  // As FindSymbol; a missing export raises Common::Error 0x00000017 with the library's full path
  // as "token", `name` as "subtoken" and the Windows error as reason.
  virtual void* GetSymbol(const char* name) const = 0;
  // The full path as the system reports it for the loaded module, not the text asked for.
  virtual WideString GetPath() const = 0;
  // Unloads the library; addresses found through it are invalid from then on.
  virtual ~SharedLibrary();
};

// Only this bit of LoadSharedLibrary's flags has a meaning: set, the system's standard search
// order applies; clear, the libraries that the loaded one depends on are looked for in its own
// folder first.
constexpr std::uint32_t kSharedLibraryStandardSearch = 4;

// The error of a library that cannot be loaded, made at the place `lineTag`: Common::Error
// 0x00000001 with `path` as "token" and the Windows error `windowsCode` as reason.
Error LibraryNotLoadedError(std::uint64_t lineTag, const WideString& path,
                            std::uint32_t windowsCode);

// Loads the library at `path`. A load that fails raises LibraryNotLoadedError with `path` as
// given. Two loads of one library give two
// independent objects; the module stays mapped until both are destroyed.
std::unique_ptr<SharedLibrary> LoadSharedLibrary(const WideString& path, std::uint32_t flags);

// Loads the library file `fileName` (a bare name) from the running program's folder or the
// system directory, the libraries it depends on likewise: never from the current directory or
// PATH, where anyone who can write a file could plant one. Fails as LoadSharedLibrary does.
std::unique_ptr<SharedLibrary> LoadSharedLibraryFromSafeDirectories(const WideString& fileName);

}  // namespace Common
