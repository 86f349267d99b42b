// Windows: resource.dll found and loaded in the order the plug-in searches for it.

#include "resource_binding/resource_library_win.h"

#include <cstdint>

#include "core/win32_win.h"
#include "platform/module_path_win.h"
#include "platform/registry_key_win.h"

namespace Resources {
namespace {

const Common::WideChar kCommonComponentsKey[] = L"SOFTWARE\\Velmora\\Stonewick\\CommonComponents";
const Common::WideChar kLibraryFileName[] = L"resource.dll";

constexpr std::uint64_t kTagNotFullPath = 0x52534C44'00000001;

bool IsSeparator(Common::WideChar c) { return c == L'\\' || c == L'/'; }

// A drive letter with its root ("C:\..."), or a UNC or device path ("\\server\...", "\\?\...").
// Anything else the loader resolves against the current directory or the search order.
bool IsFullPath(const Common::WideString& path) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return true;
  const Common::WideChar drive = path.empty() ? 0 : (path[0] | 0x20);
  return path.size() >= 3 && drive >= L'a' && drive <= L'z' && path[1] == L':' &&
         IsSeparator(path[2]);
}

// The resource library beside the plug-in's own module, or empty when there is none.
Common::WideString LibraryBesideOwnModule() {
  const Common::WideString modulePath = Common::GetOwnModulePath();
  const Common::WideString::size_type separator = modulePath.rfind(L'\\');
  if (separator == Common::WideString::npos) return Common::WideString();
  const Common::WideString path = modulePath.substr(0, separator + 1) + kLibraryFileName;
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return Common::WideString();
  return path;
}

}  // namespace

std::unique_ptr<Common::SharedLibrary> LoadResourceLibrary() {
  const Windows::RegistryKey machine(HKEY_LOCAL_MACHINE, 0);
  const Common::WideString registered =
      machine.ReadString(kCommonComponentsKey, kLibraryFileName, Common::WideString());
  if (!registered.empty()) {
    // A relative value would be looked for through the search order, which includes the
    // current directory: anyone who can write a file there could run code inside the host.
    if (!IsFullPath(registered))
      throw Common::LibraryNotLoadedError(kTagNotFullPath, registered, ERROR_BAD_PATHNAME);
    return Common::LoadSharedLibrary(registered, 0);
  }

  // Not through the search order: it includes the current directory and PATH, so a
  // resource.dll planted there would run inside the host. Ours is installed beside the plug-in;
  // besides that, only the host's own folder and the system directory are trusted.
  const Common::WideString beside = LibraryBesideOwnModule();
  if (!beside.empty()) return Common::LoadSharedLibrary(beside, 0);
  return Common::LoadSharedLibraryFromSafeDirectories(kLibraryFileName);
}

}  // namespace Resources
