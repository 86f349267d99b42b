// Windows: the version resources of hollin.dll and resource.dll against the header's version
// macros: the binaries and the SDK a host compiles with name one version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin_host_win.h"

#include "support/program_folder_win.h"

namespace {

const char* const kModules[] = {"hollin.dll", "resource.dll"};

std::wstring Widened(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The version resource of one module of the build's own folder.
class VersionResource {
 public:
  explicit VersionResource(const std::string& fileName) {
    const std::wstring path = TestSupport::ProgramFolder() + Widened(fileName);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return;
    data_.resize(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data_.data())) data_.clear();
  }

  bool Found() const { return !data_.empty(); }

  const VS_FIXEDFILEINFO* Fixed() {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data_.data(), L"\\", &value, &length) || length != sizeof(VS_FIXEDFILEINFO))
      return nullptr;
    return static_cast<const VS_FIXEDFILEINFO*>(value);
  }

  std::wstring Text(const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(data_.data(), query.c_str(), &value, &length) || length == 0) return L"";
    return static_cast<const wchar_t*>(value);
  }

 private:
  std::vector<unsigned char> data_;
};

class ModuleVersion : public ::testing::TestWithParam<const char*> {};

TEST_P(ModuleVersion, FixedVersionIsTheHeadersVersion) {
  VersionResource resource(GetParam());
  ASSERT_TRUE(resource.Found()) << "no version resource, error " << GetLastError();
  const VS_FIXEDFILEINFO* fixed = resource.Fixed();
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, (HOLLIN_VERSION_MAJOR << 16u) | HOLLIN_VERSION_MINOR);
  EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(HOLLIN_VERSION_PATCH) << 16u);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
}

TEST_P(ModuleVersion, TextsNameTheVersionAndTheFile) {
  VersionResource resource(GetParam());
  ASSERT_TRUE(resource.Found()) << "no version resource, error " << GetLastError();
  EXPECT_EQ(resource.Text(L"ProductVersion"), Widened(HOLLIN_VERSION_STRING));
  EXPECT_EQ(resource.Text(L"FileVersion"), Widened(HOLLIN_VERSION_STRING));
  EXPECT_EQ(resource.Text(L"OriginalFilename"), Widened(GetParam()));
  EXPECT_FALSE(resource.Text(L"FileDescription").empty());
  // The product strings are UTF-8; the sign must arrive as one character.
  EXPECT_NE(resource.Text(L"LegalCopyright").find(L"\u00A9 "), std::wstring::npos)
      << "copyright sign lost";
  EXPECT_FALSE(resource.Text(L"CompanyName").empty());
}

// "hollin", "resource": the file name without its extension.
std::string ModuleTestName(const ::testing::TestParamInfo<const char*>& info) {
  const std::string name = info.param;
  return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(BothDlls, ModuleVersion, ::testing::ValuesIn(kModules), ModuleTestName);

// One product, two files: the product's texts agree, each file describes itself.
TEST(ModuleVersions, ShareTheProductAndDescribeEachFile) {
  VersionResource plugin("hollin.dll");
  VersionResource resources("resource.dll");
  ASSERT_TRUE(plugin.Found() && resources.Found());
  for (const wchar_t* name :
       {L"ProductName", L"CompanyName", L"LegalCopyright", L"LegalTrademarks"}) {
    SCOPED_TRACE(::testing::Message() << "text " << name);
    EXPECT_FALSE(plugin.Text(name).empty());
    EXPECT_EQ(resources.Text(name), plugin.Text(name));
  }
  EXPECT_NE(resources.Text(L"FileDescription"), plugin.Text(L"FileDescription"));
  EXPECT_NE(resources.Text(L"InternalName"), plugin.Text(L"InternalName"));
}

}  // namespace
