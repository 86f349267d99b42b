// Windows: a registry value set for a test and put back as it was.

#include "support/saved_registry_value_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/private_registry_key_win.h"

namespace {

using PlatformTest::PrivateRegistryKey;
using PlatformTest::SavedRegistryValue;

bool KeyExists(const std::wstring& path) {
  return PlatformTest::RegistryKeyExists(HKEY_LOCAL_MACHINE, path);
}

// The value's type and bytes as stored; type 0 and no bytes when it is absent.
std::pair<DWORD, std::vector<unsigned char>> Stored(const std::wstring& path, const wchar_t* name) {
  std::pair<DWORD, std::vector<unsigned char>> stored{0, {}};
  const Windows::ScopedRegistryKey key =
      PlatformTest::OpenRegistryKey(HKEY_LOCAL_MACHINE, path, KEY_READ);
  if (!key.IsValid()) return stored;
  DWORD size = 0;
  if (::RegQueryValueExW(key.Get(), name, nullptr, &stored.first, nullptr, &size) ==
      ERROR_SUCCESS) {
    stored.second.resize(size);
    ::RegQueryValueExW(key.Get(), name, nullptr, &stored.first, stored.second.data(), &size);
  }
  return stored;
}

TEST(SavedRegistryValue, PutsBackTheExactBytesOfAValueThatWasThere) {
  PrivateRegistryKey key(L"SavedValue");
  const wchar_t noTerminator[] = L"C:\\DirZ";
  key.SetExactValue(L"value", REG_EXPAND_SZ, noTerminator, 13);
  const auto before = Stored(key.Path(), L"value");
  {
    SavedRegistryValue saved(key.Path(), L"value");
    saved.Set(REG_SZ, L"changed");
    EXPECT_NE(Stored(key.Path(), L"value"), before);
  }
  EXPECT_EQ(Stored(key.Path(), L"value"), before);
}

TEST(SavedRegistryValue, RemovesAValueThatWasAbsentAndKeepsItsKey) {
  PrivateRegistryKey key(L"SavedValue");
  {
    SavedRegistryValue saved(key.Path(), L"value");
    saved.Set(REG_SZ, L"new");
    EXPECT_EQ(Stored(key.Path(), L"value").first, DWORD{REG_SZ});
  }
  EXPECT_EQ(Stored(key.Path(), L"value").first, 0u);
  EXPECT_TRUE(KeyExists(key.Path()));
}

TEST(SavedRegistryValue, RemovesTheKeysThatItsValueCreated) {
  PrivateRegistryKey key(L"SavedValue");
  const std::wstring created = key.Path() + L"\\Made";
  {
    SavedRegistryValue saved(created + L"\\Below", L"value");
    saved.Set(REG_SZ, L"new");
    EXPECT_TRUE(KeyExists(created + L"\\Below"));
  }
  EXPECT_FALSE(KeyExists(created));
  EXPECT_TRUE(KeyExists(key.Path()));
}

}  // namespace
