#pragma once
// A registry key of one test's own, HKLM\Software\HollinTests\<name>-<process id>, created empty
// and removed with everything below it when the test ends, so parallel test processes never
// see each other's values.

#include <string>

#include "core/win32.h"

namespace PlatformTest {

// Stores exactly `size` bytes under `key`, never with a terminator added (RegSetValueExW adds one
// to string types when the caller's buffer happens to hold a NUL right after the data).
void SetExactRegistryValue(HKEY key, const std::wstring& valueName, DWORD type, const void* data,
                           DWORD size);

class PrivateRegistryKey {
 public:
  explicit PrivateRegistryKey(const std::wstring& name);
  ~PrivateRegistryKey();
  PrivateRegistryKey(const PrivateRegistryKey&) = delete;
  PrivateRegistryKey& operator=(const PrivateRegistryKey&) = delete;

  // Relative to HKEY_LOCAL_MACHINE.
  const std::wstring& Path() const { return path; }
  HKEY Handle() const { return key; }

  // SetExactRegistryValue under this key.
  void SetExactValue(const std::wstring& valueName, DWORD type, const void* data, DWORD size) {
    SetExactRegistryValue(key, valueName, type, data, size);
  }
  // Creates an empty subkey and returns its path relative to Path().
  std::wstring CreateSubkey(const std::wstring& name);

 private:
  std::wstring path;
  HKEY key = nullptr;
};

}  // namespace PlatformTest
