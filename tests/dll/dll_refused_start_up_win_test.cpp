// Windows: every way the archive reader and the catalog loader refuse hollin.dll's own archive
// fails the load with one debug line that names the fault: one damaged copy of the built library
// per fault, beside the built resource.dll, and the line's reason block with the fault's code
// (as "<code in module> 4") and its description. Copies as signing tools leave them load.
//
// This program runs from a folder without resource.dll (bin/catalog-tests), since the library
// also takes the one beside its host program.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "debug_strings_win.h"
#include "placed_plugin_win.h"
#include "support/zip_fixture.h"

namespace {

using PluginTest::BuildFolder;
using PluginTest::DebugStrings;
using ResourceTest::Put16;
using ResourceTest::Put32;
using ResourceTest::SecurityDirectoryOf;
using ResourceTest::Signed;

std::uint16_t Get16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t Get32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The ZIP records of the built archive, found by their signatures after the module's bytes.
struct BuiltArchive {
  std::string module;
  std::size_t start = 0;  // where the archive starts: the size of the bare module

  // The local header of the member `name`: its name follows the 30 fixed bytes.
  std::size_t LocalHeader(const std::string& name) const {
    for (std::size_t header = module.find("PK\x03\x04", start); header != std::string::npos;
         header = module.find("PK\x03\x04", header + 4))
      if (module.compare(header + 30, name.size(), name) == 0) return header;
    ADD_FAILURE() << "no local header of " << name;
    return 0;
  }
  // The central directory entry of `name`: its name follows the 46 fixed bytes.
  std::size_t CentralHeader(const std::string& name) const {
    for (std::size_t header = module.find("PK\x01\x02", start); header != std::string::npos;
         header = module.find("PK\x01\x02", header + 4))
      if (module.compare(header + 46, name.size(), name) == 0) return header;
    ADD_FAILURE() << "no directory entry of " << name;
    return 0;
  }
  std::size_t EndRecord() const { return module.rfind("PK\x05\x06"); }
};

// hollin.msg in the catalog's file format: `count` entries, all the one empty text, unless the
// last entry's offset is moved; the text block's declared size may differ from its length.
std::string Catalog(std::uint32_t count, std::uint32_t lastOffset = 0, int declaredChange = 0) {
  std::string bytes(8 + 4 * count, '\0');
  Put32(bytes, 0, count);
  Put32(bytes, 4, static_cast<std::uint32_t>(2 + declaredChange));
  Put32(bytes, 8 + 4 * (count - 1), lastOffset);
  return bytes + std::string(2, '\0');
}

class DllRefusedStartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    bare_ = PluginTest::ReadFileBytes(BuildFolder() + L"bare\\hollin.dll");
    built_.module = PluginTest::ReadFileBytes(BuildFolder() + L"hollin.dll");
    built_.start = bare_.size();
    ASSERT_GT(built_.module.size(), bare_.size());
    placed_.PlaceResourceLibrary(BuildFolder() + L"resource.dll");
  }

  // The bare library with an archive of its own test's making, holding `catalog` as hollin.msg.
  std::string WithCatalog(const std::string& catalog) const {
    ResourceTest::FixtureArchive archive;
    archive.prefix = bare_;
    archive.members = {{"hollin.msg", catalog, true}};
    return archive.Build();
  }

  // Loads `module` as hollin.dll: empty when it loads; else the one line that the failed load
  // wrote (a failure when there is not exactly one).
  std::wstring RefusalLine(const std::string& module) {
    placed_.PlaceModule(module);
    const DebugStrings strings;
    const DWORD error = placed_.LoadError();
    const std::vector<std::wstring> lines = DebugStrings::LibraryLines();
    if (error == 0) {
      EXPECT_TRUE(lines.empty());
      return L"";
    }
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    EXPECT_EQ(lines.size(), 1u);
    return lines.empty() ? L"<no line>" : lines.front();
  }

  std::string bare_;
  BuiltArchive built_;
  PluginTest::PlacedPlugin placed_{L"refused"};
};

TEST_F(DllRefusedStartUp, EachFaultOfTheArchiveAndTheCatalogNamesItselfInTheLine) {
  const BuiltArchive& built = built_;
  const std::string& plugin = built.module;
  using Damage = std::function<std::string()>;
  const auto edited = [&plugin](std::function<void(std::string&)> edit) {
    return [&plugin, edit] {
      std::string module = plugin;
      edit(module);
      return module;
    };
  };
  const auto signedWith = [&plugin](std::function<void(std::string&, std::size_t)> edit) {
    return [&plugin, edit] {
      std::string module = Signed(plugin);
      edit(module, SecurityDirectoryOf(module));
      return module;
    };
  };
  const std::size_t local = built.LocalHeader("hollin.msg");
  const std::size_t central = built.CentralHeader("hollin.msg");
  const std::size_t end = built.EndRecord();
  const struct {
    const char* name;
    Damage module;
    std::uint32_t code;          // the fault's, 0 when the copy loads
    const wchar_t* description;  // a part of the fault's description
    // clang-format off
  } rows[] = {
      {"signed", [&] { return Signed(plugin); }, 0, nullptr},
      {"seven zero bytes after the archive, as a removed signature leaves them",
       [&] { return plugin + std::string(7, '\0'); }, 0, nullptr},
      {"eight zero bytes after the archive", [&] { return plugin + std::string(8, '\0'); },
       0x00040102, L"follow the archive's end record"},
      {"the certificate table past the file's end",
       signedWith([](std::string& f, std::size_t directory) {
         Put32(f, directory + 4, Get32(f, directory + 4) + 8);
       }),
       0x00040105, L"certificate table lies outside the file"},
      {"bytes after the certificate table", signedWith([](std::string& f, std::size_t) {
         f.append(8, '\0');
       }),
       0x00040106, L"bytes follow the module's certificate table"},
      {"a certificate table of 28 bytes", [&] { return Signed(plugin, 28); }, 0x00040107,
       L"not a multiple of 8 bytes"},
      {"certificate entries that do not fill the table",
       signedWith([](std::string& f, std::size_t) { Put32(f, f.size() - 24, 16); }), 0x00040108,
       L"entries do not add up"},
      {"the end record cut", [&] { return plugin.substr(0, plugin.size() - 22); }, 0x00040101,
       L"carries no ZIP archive"},
      {"one entry more in the end record", edited([&](std::string& f) {
         Put16(f, end + 8, static_cast<std::uint16_t>(Get16(f, end + 8) + 1));
         Put16(f, end + 10, Get16(f, end + 8));
       }),
       0x00040104, L"counts another number of entries"},
      {"no member hollin.msg", edited([&](std::string& f) {
         f[local + 30 + 9] = 'x';
         f[central + 46 + 9] = 'x';
       }),
       0x0004010B, L"no member of that name"},
      {"the encrypted flag", edited([&](std::string& f) { f[central + 8] |= 1; }), 0x0004010C,
       L"encrypted members"},
      {"no local header at the entry's offset", edited([&](std::string& f) { f[local] = 'X'; }),
       0x0004010E, L"local header lies outside the archive or is missing"},
      {"the local header's name differs", edited([&](std::string& f) { f[local + 30] = 'H'; }),
       0x0004010F, L"names another member"},
      {"the local header's method differs", edited([&](std::string& f) { f[local + 8] ^= 8; }),
       0x00040110, L"another compression method"},
      {"the local header's CRC-32 differs", edited([&](std::string& f) { f[local + 14] ^= 1; }),
       0x00040111, L"another CRC-32"},
      {"the local header's size differs", edited([&](std::string& f) { f[local + 22] ^= 1; }),
       0x00040112, L"other sizes"},
      {"the local header's compressed size differs",
       edited([&](std::string& f) { f[local + 18] ^= 1; }), 0x00040112, L"other sizes"},
      {"the data running past the directory", edited([&](std::string& f) {
         Put32(f, local + 18, 0x00FFFFFF);
         Put32(f, central + 20, 0x00FFFFFF);
       }),
       0x00040113, L"runs past the archive's directory"},
      {"a byte of the catalog's data changed", edited([&](std::string& f) {
         const std::size_t data = local + 30 + 10 + Get16(f, local + 28);
         f[data + 8] ^= 0x5A;
       }),
       0x00040115, L"deflated data is damaged"},
      {"the catalog's CRC-32 wrong in both headers", edited([&](std::string& f) {
         f[local + 14] ^= 1;
         f[central + 16] ^= 1;
       }),
       0x00040116, L"fails its CRC-32 check"},
      {"a catalog of 991 entries", [&] { return WithCatalog(Catalog(991)); }, 0x00040204,
       L"another number of entries than the library's 992"},
      {"a catalog's text block one byte short", [&] { return WithCatalog(Catalog(992, 0, 1)); },
       0x00040207, L"text block could not be read whole"},
      {"a catalog's text at an odd offset", [&] { return WithCatalog(Catalog(992, 1)); },
       0x00040208, L"between two 16-bit units"},
      {"a catalog's text outside its block", [&] { return WithCatalog(Catalog(992, 2)); },
       0x00040209, L"outside the text block"},
  };
  // clang-format on
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::wstring line = RefusalLine(row.module());
    SCOPED_TRACE(std::string(line.begin(), line.end()));
    if (row.code == 0) {
      EXPECT_EQ(line, L"");
      continue;
    }
    EXPECT_EQ(line.rfind(L"hollin: start-up of " + placed_.PluginPath() +
                             L" failed at step \"message catalog\": ",
                         0),
              0u);
    EXPECT_NE(line.find(L"| " + std::to_wstring(row.code & 0xFFFF) + L" 4 "), std::wstring::npos);
    EXPECT_NE(line.find(row.description), std::wstring::npos);
    EXPECT_NE(line.find(L"token : hollin.msg"), std::wstring::npos);
  }
}

}  // namespace
