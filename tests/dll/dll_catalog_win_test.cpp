// Windows: hollin.dll with a catalog of the test's own: the library as linked, with an archive
// appended by the test, in a folder of its own beside a copy of resource.dll. A catalog that cannot
// be read fails the load with ERROR_DLL_INIT_FAILED, and the host goes on.
//
// This program runs from a folder without resource.dll (bin/catalog-tests), since the library
// also takes the one beside its host program.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "placed_plugin_win.h"
#include "support/zip_fixture.h"

namespace {

constexpr std::uint32_t kEntries = 992;

void Put32(std::string& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
}

// A catalog in the file format: `count` offsets, all pointing to `block`'s start unless changed.
struct CatalogBytes {
  std::uint32_t count = kEntries;
  std::string block = std::string("\0\0", 2);  // one empty text
  std::int64_t declaredSizeChange = 0;         // textSize against the block written
  std::int64_t lastOffset = 0;                 // the last entry's offset

  std::string Build() const {
    std::string bytes;
    Put32(bytes, count);
    Put32(bytes, static_cast<std::uint32_t>(block.size() + declaredSizeChange));
    for (std::uint32_t i = 0; i < count; ++i)
      Put32(bytes, static_cast<std::uint32_t>(i + 1 == count ? lastOffset : 0));
    return bytes + block;
  }
};

class DllCatalog : public ::testing::Test {
 protected:
  void SetUp() override {
    bare_ = PluginTest::ReadFileBytes(PluginTest::BuildFolder() + L"bare\\hollin.dll");
    ASSERT_FALSE(bare_.empty());
  }

  // Writes hollin.dll with an archive of `members` (none: no archive at all), and resource.dll
  // beside it when asked.
  void Place(const std::vector<ResourceTest::FixtureMember>& members,
             bool withResourceLibrary = true) {
    std::string module = bare_;
    if (!members.empty()) {
      ResourceTest::FixtureArchive archive;
      archive.prefix = bare_;
      archive.offsetsFromFileStart = true;
      archive.members = members;
      module = archive.Build();
    }
    placed_.PlaceModule(module);
    placed_.PlaceResourceLibrary(withResourceLibrary ? PluginTest::BuildFolder() + L"resource.dll"
                                                     : L"");
  }

  DWORD LoadError() { return placed_.LoadError(); }

  PluginTest::PlacedPlugin placed_{L"catalog"};
  std::string bare_;
};

TEST_F(DllCatalog, WellFormedCatalogOfItsOwnLoads) {
  Place({{"hollin.msg", CatalogBytes{}.Build()}});
  EXPECT_EQ(LoadError(), 0u);
}

TEST_F(DllCatalog, DamagedCatalogFailsTheLoadAndTheHostGoesOn) {
  const struct {
    const char* name;
    CatalogBytes catalog;
    // clang-format off
  } cases[] = {
      {"991 entries", [] { CatalogBytes c; c.count = 991; return c; }()},
      {"993 entries", [] { CatalogBytes c; c.count = 993; return c; }()},
      {"text block one byte short", [] { CatalogBytes c; c.declaredSizeChange = 1; return c; }()},
      {"offset outside the block", [] { CatalogBytes c; c.lastOffset = 2; return c; }()},
      {"text without terminator",
       [] { CatalogBytes c; c.block = std::string("\0\0A\0", 4); c.lastOffset = 2; return c; }()},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Place({{"hollin.msg", c.catalog.Build()}});
    EXPECT_EQ(LoadError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  }
  // The same process still loads a library whose catalog is sound.
  Place({{"hollin.msg", CatalogBytes{}.Build()}});
  EXPECT_EQ(LoadError(), 0u);
}

// A catalog whose text was changed and whose CRC-32 was left stale fails the load, also when the
// member declares more bytes than the loader reads (it reads up to the end of the text block).
// With the CRC-32 brought up to date the same members load.
TEST_F(DllCatalog, ChangedTextWithAStaleCrcFailsTheLoadWhateverTheDeclaredSize) {
  CatalogBytes original;
  original.block = std::string("A\0\0\0", 4);
  CatalogBytes changed = original;
  changed.block[0] = 'B';
  for (const bool deflate : {false, true}) {
    for (const std::size_t beyond : {std::size_t{0}, std::size_t{1}, std::size_t{64}}) {
      SCOPED_TRACE(::testing::Message()
                   << (deflate ? "deflated" : "stored") << ", declared size +" << beyond);
      const std::string after(beyond, 'z');
      ResourceTest::FixtureMember member("hollin.msg", changed.Build() + after, deflate);
      member.crc = ResourceTest::Crc32(original.Build() + after);
      Place({member});
      EXPECT_EQ(LoadError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
      member.crc.reset();
      Place({member});
      EXPECT_EQ(LoadError(), 0u);
    }
  }
}

TEST_F(DllCatalog, MissingCatalogOrArchiveFailsTheLoad) {
  Place({{"resource.xml", "not the catalog"}});
  EXPECT_EQ(LoadError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  Place({});
  EXPECT_EQ(LoadError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
}

TEST_F(DllCatalog, NoResourceLibraryFailsTheLoad) {
  Place({{"hollin.msg", CatalogBytes{}.Build()}}, false);
  EXPECT_EQ(LoadError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
}

// A resource.dll in the current directory is never taken for the library's own.
TEST_F(DllCatalog, ResourceLibraryInTheCurrentDirectoryIsNeverLoaded) {
  const std::wstring planted = placed_.Folder() + L"planted\\";
  ASSERT_TRUE(CreateDirectoryW(planted.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(CopyFileW((PluginTest::BuildFolder() + L"resource.dll").c_str(),
                        (planted + L"resource.dll").c_str(), FALSE));
  wchar_t previous[MAX_PATH];
  ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(planted.c_str()));
  Place({{"hollin.msg", CatalogBytes{}.Build()}}, false);
  const DWORD error = LoadError();
  SetCurrentDirectoryW(previous);
  DeleteFileW((planted + L"resource.dll").c_str());
  RemoveDirectoryW(planted.c_str());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
}

}  // namespace
