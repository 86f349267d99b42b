// Windows: resource.dll as the plug-in meets it: loaded by path, its exports found by name, over
// module files in a scratch folder and over a copy of a DLL that the build gave an archive.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/exported_function_win.h"
#include "core/scoped_handle_win.h"
#include "core/win32_win.h"
#include "errors/packed_error.h"
#include "resource_archive/resource_library_api_win.h"
#include "support/program_folder_win.h"
#include "support/zip_fixture.h"

namespace {

using ResourceTest::FixtureArchive;
using ResourceTest::FixtureMember;

template <typename Function>
Function Bind(HMODULE module, const char* name) {
  const auto address = Windows::ExportedFunction<Function>(module, name);
  EXPECT_NE(address, nullptr) << name;
  return address;
}

// Every export, bound as the plug-in binds it.
struct ResourceLibrary {
  explicit ResourceLibrary(HMODULE m)
      : module(m),
        createLoader(
            Bind<ResourceLibraryApi::CreateResourceLoaderFunction>(m, "CreateResourceLoaderApi")),
        validLoader(
            Bind<ResourceLibraryApi::ValidResourceLoaderFunction>(m, "ValidResourceLoaderApi")),
        string(
            Bind<ResourceLibraryApi::StringResourceLoaderFunction>(m, "StringResourceLoaderApi")),
        commonString(Bind<ResourceLibraryApi::CommonStringResourceLoaderFunction>(
            m, "CommonStringResourceLoaderApi")),
        freeLoader(
            Bind<ResourceLibraryApi::FreeResourceLoaderFunction>(m, "FreeResourceLoaderApi")),
        initDataFile(
            Bind<ResourceLibraryApi::InitResourceDataFileFunction>(m, "InitResourceDataFileApi")),
        closeDataFile(
            Bind<ResourceLibraryApi::CloseResourceDataFileFunction>(m, "CloseResourceDataFileApi")),
        openExt(Bind<ResourceLibraryApi::OpenResourceFileFunction>(m, "OpenResourceFileExtApi")),
        openZip(Bind<ResourceLibraryApi::OpenResourceFileFunction>(m, "OpenResourceFileZipApi")),
        read(Bind<ResourceLibraryApi::ReadResourceFileFunction>(m, "ReadResourceFileApi")),
        size(Bind<ResourceLibraryApi::SizeResourceFileFunction>(m, "SizeResourceFileApi")),
        rewind(Bind<ResourceLibraryApi::RewindResourceFileFunction>(m, "RewindResourceFileApi")),
        getError(
            Bind<ResourceLibraryApi::GetResourceFileErrorFunction>(m, "GetResourceFileErrorApi")),
        getOpenError(
            Bind<ResourceLibraryApi::GetResourceOpenErrorFunction>(m, "GetResourceOpenErrorApi")),
        close(Bind<ResourceLibraryApi::CloseResourceFileFunction>(m, "CloseResourceFileApi")) {}

  Windows::ScopedModule module;
  ResourceLibraryApi::CreateResourceLoaderFunction createLoader;
  ResourceLibraryApi::ValidResourceLoaderFunction validLoader;
  ResourceLibraryApi::StringResourceLoaderFunction string;
  ResourceLibraryApi::CommonStringResourceLoaderFunction commonString;
  ResourceLibraryApi::FreeResourceLoaderFunction freeLoader;
  ResourceLibraryApi::InitResourceDataFileFunction initDataFile;
  ResourceLibraryApi::CloseResourceDataFileFunction closeDataFile;
  ResourceLibraryApi::OpenResourceFileFunction openExt;
  ResourceLibraryApi::OpenResourceFileFunction openZip;
  ResourceLibraryApi::ReadResourceFileFunction read;
  ResourceLibraryApi::SizeResourceFileFunction size;
  ResourceLibraryApi::RewindResourceFileFunction rewind;
  ResourceLibraryApi::GetResourceFileErrorFunction getError;
  ResourceLibraryApi::GetResourceOpenErrorFunction getOpenError;
  ResourceLibraryApi::CloseResourceFileFunction close;
};

void* const kSentinel = reinterpret_cast<void*>(0xDEADBEEF);

class ResourceDll : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    HMODULE module = ::LoadLibraryW((TestSupport::ProgramFolder() + L"resource.dll").c_str());
    ASSERT_NE(module, nullptr) << ::GetLastError();
    library = new ResourceLibrary(module);
  }
  static void TearDownTestSuite() { delete library; }

  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    folder = std::wstring(temp) + L"resource-dll-test-" + std::to_wstring(::GetCurrentProcessId()) +
             L"-" + std::wstring(test.begin(), test.end());
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr)) << ::GetLastError();
  }
  void TearDown() override {
    for (const std::wstring& file : written) ::DeleteFileW(file.c_str());
    ::RemoveDirectoryW(folder.c_str());
  }

  // Writes `bytes` into the scratch folder and returns the file's full path.
  std::wstring Write(const wchar_t* name, const std::string& bytes) {
    const std::wstring path = folder + L"\\" + name;
    {
      const Windows::ScopedFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
      EXPECT_TRUE(file.IsValid());
      DWORD done = 0;
      EXPECT_TRUE(
          ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr));
    }
    written.push_back(path);
    return path;
  }

  // A module with an archive of a good member and one whose CRC-32 is wrong.
  std::wstring WriteModule() {
    FixtureArchive archive;
    archive.prefix = "MZ" + ResourceTest::Noise(4000, 1);
    archive.members.emplace_back("greeting.txt", "hello, resource file", true);
    FixtureMember bad("bad-crc.txt", "some bytes", true);
    bad.crc = 0xBADC0DE;
    archive.members.push_back(bad);
    return Write(L"module.dll", archive.Build());
  }

  static ResourceLibrary* library;
  std::wstring folder;
  std::vector<std::wstring> written;
};

ResourceLibrary* ResourceDll::library = nullptr;

TEST_F(ResourceDll, FileOpensReadsSizesRewindsAndCloses) {
  const std::wstring module = WriteModule();
  for (bool withContext : {false, true}) {
    SCOPED_TRACE(withContext ? "with a data file context" : "without a context");
    ResourceLibraryApi::DataFileHandle context =
        withContext ? library->initDataFile(nullptr) : nullptr;
    if (withContext) {
      ASSERT_NE(context, nullptr);
    }

    ResourceLibraryApi::FileHandle file = kSentinel;
    EXPECT_NE(library->openExt(&file, module.c_str(), "greeting.txt", context), 0);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file, kSentinel);
    std::uint64_t size = 0;
    EXPECT_NE(library->size(file, &size), 0);
    EXPECT_EQ(size, 20u);

    char buffer[64];
    std::uint32_t got = 0xDEADBEEF;
    EXPECT_NE(library->read(file, buffer, 5, &got), 0);
    EXPECT_EQ(std::string(buffer, got), "hello");
    EXPECT_NE(library->read(file, buffer, sizeof buffer, &got), 0);
    EXPECT_EQ(std::string(buffer, got), ", resource file");
    EXPECT_NE(library->read(file, buffer, sizeof buffer, &got), 0);
    EXPECT_EQ(got, 0u);  // the end

    EXPECT_NE(library->rewind(file), 0);
    EXPECT_NE(library->read(file, buffer, sizeof buffer, &got), 0);
    EXPECT_EQ(std::string(buffer, got), "hello, resource file");
    unsigned char error[ResourceLibraryApi::kResourceErrorBufferSize];
    EXPECT_EQ(library->getError(file, error, 0), 0);  // nothing failed

    // A member outlives the context it was opened through.
    if (withContext) library->closeDataFile(context);
    EXPECT_NE(library->rewind(file), 0);
    EXPECT_NE(library->read(file, buffer, 5, &got), 0);
    EXPECT_EQ(std::string(buffer, got), "hello");
    library->close(file);
  }
}

TEST_F(ResourceDll, ZipFormReadsOnlyAZipFileOfItsOwn) {
  FixtureArchive archive;
  archive.members.emplace_back("m.txt", "member", false);
  const std::wstring zip = Write(L"plain.zip", archive.Build());
  const std::wstring module = WriteModule();
  struct Case {
    const wchar_t* label;
    const std::wstring& path;
    const char* member;
    bool opensExt;
    bool opensZip;
  };
  const Case cases[] = {
      {L"a ZIP file", zip, "m.txt", true, true},
      {L"a module with an archive", module, "greeting.txt", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.label);
    for (bool zipForm : {false, true}) {
      ResourceLibraryApi::FileHandle file = kSentinel;
      const auto open = zipForm ? library->openZip : library->openExt;
      const bool expected = zipForm ? c.opensZip : c.opensExt;
      EXPECT_EQ(open(&file, c.path.c_str(), c.member, nullptr) != 0, expected);
      EXPECT_EQ(file != nullptr, expected);
      if (file != nullptr) library->close(file);
    }
  }
}

TEST_F(ResourceDll, WhatCannotBeOpenedGivesNoHandle) {
  const std::wstring module = WriteModule();
  const std::wstring plain = Write(L"plain.dll", "MZ without an archive");
  FixtureArchive encrypted;
  FixtureMember member("secret.txt", "data", true);
  member.flags = 1;
  encrypted.members.push_back(member);
  const std::wstring locked = Write(L"encrypted.dll", encrypted.Build());
  const std::wstring absent = folder + L"\\absent.dll";
  // Through a context, the open's error says why, the member's name as "token"; the arguments
  // that the export refuses before it opens anything (code 0 here) leave the error alone.
  struct Case {
    const char* label;
    const wchar_t* path;
    const char* member;
    std::uint32_t code;
    std::uint64_t systemCode;  // the reason's "code", 0 for no reason
  };
  const Case cases[] = {
      {"a member the archive lacks", module.c_str(), "hollin.msg", 0x0004010B, 0},
      {"a name in other letter case", module.c_str(), "GREETING.TXT", 0x0004010B, 0},
      {"no member name", module.c_str(), nullptr, 0, 0},
      {"a file without an archive", plain.c_str(), "greeting.txt", 0x00040101, 0},
      {"an encrypted member", locked.c_str(), "secret.txt", 0x0004010C, 0},
      {"a file that does not exist", absent.c_str(), "greeting.txt", 0x00040117, 0x80070002},
      {"no path", nullptr, "greeting.txt", 0x00040117, 0},
  };
  ResourceLibraryApi::DataFileHandle context = library->initDataFile(nullptr);
  unsigned char packed[ResourceLibraryApi::kResourceErrorBufferSize];
  EXPECT_EQ(library->getOpenError(context, packed, 0), 0);  // no open has failed yet
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (ResourceLibraryApi::DataFileHandle withContext :
         {ResourceLibraryApi::DataFileHandle{}, context}) {
      ResourceLibraryApi::FileHandle file = kSentinel;
      EXPECT_EQ(library->openExt(&file, c.path, c.member, withContext), 0);
      EXPECT_EQ(file, nullptr);
    }
    if (c.code == 0) continue;
    std::memset(packed, 0xCC, sizeof packed);
    EXPECT_EQ(library->getOpenError(context, packed, 1), 0);  // flags other than 0
    ASSERT_NE(library->getOpenError(context, packed, 0), 0);
    const Common::Error error = Common::UnpackError(packed, sizeof packed);
    EXPECT_EQ(error.code(), c.code);
    EXPECT_EQ(std::wstring(error.GetWide("token")),
              std::wstring(c.member, c.member + std::strlen(c.member)));
    EXPECT_FALSE(error.Message().empty());
    EXPECT_EQ(Common::Reason(error).GetNumber("code"), c.systemCode);
  }
  EXPECT_EQ(library->getOpenError(nullptr, packed, 0), 0);  // without a context, no report
  library->closeDataFile(context);
  EXPECT_EQ(library->openExt(nullptr, module.c_str(), "greeting.txt", nullptr), 0);
}

TEST_F(ResourceDll, FailedReadHandsOutItsErrorPacked) {
  const std::wstring module = WriteModule();
  ResourceLibraryApi::FileHandle file = nullptr;
  ASSERT_NE(library->openExt(&file, module.c_str(), "bad-crc.txt", nullptr), 0);
  char buffer[64];
  std::uint32_t got = 0xDEADBEEF;
  EXPECT_EQ(library->read(file, buffer, sizeof buffer, &got), 0);
  EXPECT_EQ(got, 0u);  // the member is checked whole before any byte is handed out

  unsigned char packed[ResourceLibraryApi::kResourceErrorBufferSize];
  std::memset(packed, 0xCC, sizeof packed);
  EXPECT_EQ(library->getError(file, packed, 1), 0);  // flags other than 0
  ASSERT_NE(library->getError(file, packed, 0), 0);
  const Common::Error error = Common::UnpackError(packed, sizeof packed);
  EXPECT_EQ(error.code(), 0x00040116u);  // the CRC-32's own fault
  EXPECT_EQ(std::wstring(error.GetWide("token")), L"bad-crc.txt");
  EXPECT_NE(error.Message().find(L"CRC-32"), std::wstring::npos) << error.Message();
  EXPECT_STREQ(error.GetNarrow("$module"), "hollin_vsa64_3223");
  EXPECT_TRUE(Common::Reason(error).IsEmpty());

  EXPECT_EQ(library->read(file, buffer, sizeof buffer, &got), 0);  // it stays failed
  EXPECT_EQ(got, 0u);
  library->close(file);
}

TEST_F(ResourceDll, StringsByNameFromADllThatTheBuildGaveAnArchive) {
  const std::wstring carrier = TestSupport::ProgramFolder() + L"archive-carrier.dll";
  {
    // Appending the archive leaves the DLL loadable.
    const Windows::ScopedModule loaded(::LoadLibraryW(carrier.c_str()));
    ASSERT_TRUE(loaded.IsValid()) << ::GetLastError();
  }

  ResourceLibraryApi::DataFileHandle context = library->initDataFile(nullptr);
  for (ResourceLibraryApi::DataFileHandle withContext :
       {ResourceLibraryApi::DataFileHandle{}, context}) {
    SCOPED_TRACE(withContext ? "with a data file context" : "without a context");
    ResourceLibraryApi::LoaderHandle loader = kSentinel;
    EXPECT_NE(library->createLoader(&loader, carrier.c_str(), "resource.xml", withContext), 0);
    ASSERT_NE(loader, nullptr);
    EXPECT_NE(library->validLoader(loader), 0);
    const wchar_t* global = library->string(loader, "reg_global_components");
    ASSERT_NE(global, nullptr);
    EXPECT_STREQ(global, L"Software\\Velmora\\GlobalComponents");
    const wchar_t* common = library->commonString(loader, "reg_common_components");
    ASSERT_NE(common, nullptr);
    EXPECT_STREQ(common, L"Software\\Velmora\\Stonewick\\CommonComponents");
    EXPECT_EQ(library->string(loader, "no_such_string"), nullptr);
    EXPECT_EQ(library->string(loader, nullptr), nullptr);
    EXPECT_EQ(library->commonString(loader, "no_such_string"), nullptr);

    // The other member of the carrier reads as a file.
    ResourceLibraryApi::FileHandle file = nullptr;
    ASSERT_NE(library->openExt(&file, carrier.c_str(), "greeting.txt", withContext), 0);
    char buffer[64];
    std::uint32_t got = 0;
    EXPECT_NE(library->read(file, buffer, sizeof buffer, &got), 0);
    EXPECT_EQ(std::string(buffer, got), "hello, resource file\n");
    library->close(file);
    library->freeLoader(loader);
  }
  library->closeDataFile(context);
}

TEST_F(ResourceDll, NoDocumentGivesNoLoaderAndNullStrings) {
  const std::wstring module = WriteModule();
  FixtureArchive damaged;
  damaged.members.emplace_back("resource.xml", "BXML\x01\x01 and then nothing sensible", true);
  const std::wstring garbled = Write(L"garbled.dll", damaged.Build());
  for (const std::wstring& path : {module, garbled}) {
    ResourceLibraryApi::LoaderHandle loader = kSentinel;
    EXPECT_EQ(library->createLoader(&loader, path.c_str(), "resource.xml", nullptr), 0);
    EXPECT_EQ(loader, nullptr);
  }
  EXPECT_EQ(library->validLoader(nullptr), 0);
  EXPECT_EQ(library->string(nullptr, "reg_global_components"), nullptr);
  EXPECT_EQ(library->commonString(nullptr, "reg_global_components"), nullptr);
  library->freeLoader(nullptr);
}

}  // namespace
