#include "platform/saved_registry_value.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/private_registry_key.h"

namespace PlatformTest {
namespace {

bool KeyExists(const std::wstring& path) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  ::RegCloseKey(key);
  return true;
}

// The shortest leading part of `path` that names no key, empty when the whole path does.
std::wstring FirstMissingKey(const std::wstring& path) {
  for (std::size_t end = path.find(L'\\'); ; end = path.find(L'\\', end + 1)) {
    const std::wstring leading = path.substr(0, end);
    if (!KeyExists(leading)) return leading;
    if (end == std::wstring::npos) return std::wstring();
  }
}

}  // namespace

SavedRegistryValue::SavedRegistryValue(std::wstring keyPath, std::wstring valueName)
    : keyPath_(std::move(keyPath)),
      valueName_(std::move(valueName)),
      firstCreated_(FirstMissingKey(keyPath_)) {
  if (!firstCreated_.empty()) return;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return;
  // RegQueryValueExW gives the bytes as stored, without a terminator added.
  DWORD size = 0;
  if (::RegQueryValueExW(key, valueName_.c_str(), nullptr, &type_, nullptr, &size) ==
      ERROR_SUCCESS) {
    data_.resize(size);
    hadValue_ = ::RegQueryValueExW(key, valueName_.c_str(), nullptr, &type_, data_.data(),
                                   &size) == ERROR_SUCCESS;
    data_.resize(size);
  }
  ::RegCloseKey(key);
}

SavedRegistryValue::~SavedRegistryValue() {
  if (!firstCreated_.empty()) {
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, firstCreated_.c_str());
    return;
  }
  if (!hadValue_) {
    Remove();
    return;
  }
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath_.c_str(), 0, KEY_SET_VALUE | KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS) {
    ADD_FAILURE() << "cannot put back the value of a shared key";
    return;
  }
  SetExactRegistryValue(key, valueName_, type_, data_.data(), static_cast<DWORD>(data_.size()));
  ::RegCloseKey(key);
}

void SavedRegistryValue::Set(DWORD type, const std::wstring& text) {
  // The size is in bytes and counts the terminator: `new` takes (3 + 1) * 2 = 8.
  SetExact(type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void SavedRegistryValue::SetExact(DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
            ERROR_SUCCESS);
  SetExactRegistryValue(key, valueName_, type, data, size);
  ::RegCloseKey(key);
}

void SavedRegistryValue::Remove() {
  ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, keyPath_.c_str(), valueName_.c_str());
}

}  // namespace PlatformTest
