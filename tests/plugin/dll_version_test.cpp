// The version resource of hollin.dll against the header's version macros: the binary and the
// SDK a host compiles with name the same version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin_host.h"

namespace {

class HollinVersionResource : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring path = PluginTest::ExecutableFolder() + L"hollin.dll";
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_NE(size, 0u) << "no version resource, error " << GetLastError();
    data_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data_.data()));
  }

  // Looks under one fixed language and code page key. A text that is absent, or stored under
  // another key, comes back empty. The result is a copy and may outlive the object.
  std::wstring Text(const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(data_.data(), query.c_str(), &value, &length) || length == 0) return L"";
    return static_cast<const wchar_t*>(value);
  }

  std::vector<unsigned char> data_;
};

TEST_F(HollinVersionResource, FixedVersionIsTheHeadersVersion) {
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data_.data(), L"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, (HOLLIN_VERSION_MAJOR << 16u) | HOLLIN_VERSION_MINOR);
  EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(HOLLIN_VERSION_PATCH) << 16u);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
}

TEST_F(HollinVersionResource, TextsNameTheVersionAndTheFile) {
  const std::string version = HOLLIN_VERSION_STRING;
  EXPECT_EQ(Text(L"ProductVersion"), std::wstring(version.begin(), version.end()));
  EXPECT_EQ(Text(L"FileVersion"), std::wstring(version.begin(), version.end()));
  EXPECT_EQ(Text(L"OriginalFilename"), L"hollin.dll");
  // The product strings are UTF-8; the sign must arrive as one character.
  EXPECT_NE(Text(L"LegalCopyright").find(L"\u00A9 "), std::wstring::npos) << "copyright sign lost";
  EXPECT_FALSE(Text(L"CompanyName").empty());
}

}  // namespace
