// Windows: a registry value set for a test and put back as it was after it.

#include "support/saved_registry_value_win.h"

#include <gtest/gtest.h>

#include <utility>

#include "support/private_registry_key_win.h"

namespace PlatformTest {
namespace {

// The shortest leading part of `path` that names no key, empty when the whole path does.
std::wstring FirstMissingKey(const std::wstring& path) {
  for (std::size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
    const std::wstring leading = path.substr(0, end);
    if (!RegistryKeyExists(HKEY_LOCAL_MACHINE, leading)) return leading;
    if (end == std::wstring::npos) return std::wstring();
  }
}

}  // namespace

SavedRegistryValue::SavedRegistryValue(std::wstring keyPath, std::wstring valueName)
    : keyPath_(std::move(keyPath)),
      valueName_(std::move(valueName)),
      firstCreated_(FirstMissingKey(keyPath_)) {
  if (!firstCreated_.empty()) return;
  const Windows::ScopedRegistryKey key = OpenRegistryKey(HKEY_LOCAL_MACHINE, keyPath_, KEY_READ);
  if (!key.IsValid()) return;
  // RegQueryValueExW gives the bytes as stored, without a terminator added.
  DWORD size = 0;
  if (::RegQueryValueExW(key.Get(), valueName_.c_str(), nullptr, &type_, nullptr, &size) ==
      ERROR_SUCCESS) {
    data_.resize(size);
    hadValue_ = ::RegQueryValueExW(key.Get(), valueName_.c_str(), nullptr, &type_, data_.data(),
                                   &size) == ERROR_SUCCESS;
    data_.resize(size);
  }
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
  const Windows::ScopedRegistryKey key =
      OpenRegistryKey(HKEY_LOCAL_MACHINE, keyPath_, KEY_SET_VALUE | KEY_QUERY_VALUE);
  if (!key.IsValid()) {
    ADD_FAILURE() << "cannot put back the value of a shared key";
    return;
  }
  SetExactRegistryValue(key.Get(), valueName_, type_, data_.data(),
                        static_cast<DWORD>(data_.size()));
}

void SavedRegistryValue::Set(DWORD type, const std::wstring& text) {
  SetExact(type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void SavedRegistryValue::SetExact(DWORD type, const void* data, DWORD size) {
  HKEY created = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &created, nullptr),
            ERROR_SUCCESS);
  const Windows::ScopedRegistryKey key(created);
  SetExactRegistryValue(key.Get(), valueName_, type, data, size);
}

void SavedRegistryValue::Remove() {
  ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, keyPath_.c_str(), valueName_.c_str());
}

}  // namespace PlatformTest
