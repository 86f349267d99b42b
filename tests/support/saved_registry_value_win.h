#pragma once
// Windows: one value of a shared HKEY_LOCAL_MACHINE key that a test may change, put back as it was
// when the test ends: its bytes and type restored, or the value removed when it was absent, and the
// keys of the path removed again when the test created them. ctest runs the tests that change a
// shared key one at a time (a resource lock), so nothing else changes it meanwhile.

#include <string>
#include <vector>

#include "core/win32_win.h"

namespace PlatformTest {

class SavedRegistryValue {
 public:
  SavedRegistryValue(std::wstring keyPath, std::wstring valueName);
  ~SavedRegistryValue();
  SavedRegistryValue(const SavedRegistryValue&) = delete;
  SavedRegistryValue& operator=(const SavedRegistryValue&) = delete;

  // Stores the text with its terminator, creating the key where it is missing.
  void Set(DWORD type, const std::wstring& text);
  // Stores exactly `size` bytes, creating the key where it is missing.
  void SetExact(DWORD type, const void* data, DWORD size);
  void Remove();

 private:
  std::wstring keyPath_;
  std::wstring valueName_;
  // The first key of the path that did not exist, empty when the whole path did.
  std::wstring firstCreated_;
  bool hadValue_ = false;
  DWORD type_ = 0;
  std::vector<unsigned char> data_;
};

}  // namespace PlatformTest
