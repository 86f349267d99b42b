#pragma once
// Windows: a registry key of one test's own, HKLM\Software\HollinTests\<name>-<process id>, created
// empty and removed with everything below it when the test ends, so parallel test processes never
// see each other's values.

#include <string>

#include "core/scoped_handle_win.h"
#include "core/win32_win.h"

namespace PlatformTest {

// Stores exactly `size` bytes under `key`, never with a terminator added (RegSetValueExW adds one
// to string types when the caller's buffer happens to hold a NUL right after the data).
void SetExactRegistryValue(HKEY key, const std::wstring& valueName, DWORD type, const void* data,
                           DWORD size);

// The key at `path` under `root` opened with `rights`, or no key when it cannot be opened.
Windows::ScopedRegistryKey OpenRegistryKey(HKEY root, const std::wstring& path, REGSAM rights);

// Whether `path` under `root` names a key that can be opened for reading.
inline bool RegistryKeyExists(HKEY root, const std::wstring& path) {
  return OpenRegistryKey(root, path, KEY_READ).IsValid();
}

class PrivateRegistryKey {
 public:
  explicit PrivateRegistryKey(const std::wstring& name);
  ~PrivateRegistryKey();
  PrivateRegistryKey(const PrivateRegistryKey&) = delete;
  PrivateRegistryKey& operator=(const PrivateRegistryKey&) = delete;

  // Relative to HKEY_LOCAL_MACHINE.
  const std::wstring& Path() const { return path; }
  HKEY Handle() const { return key.Get(); }

  // SetExactRegistryValue under this key.
  void SetExactValue(const std::wstring& valueName, DWORD type, const void* data, DWORD size) {
    SetExactRegistryValue(key.Get(), valueName, type, data, size);
  }
  // Creates an empty subkey and returns its path relative to Path().
  std::wstring CreateSubkey(const std::wstring& name);

 private:
  std::wstring path;
  Windows::ScopedRegistryKey key;
};

}  // namespace PlatformTest
