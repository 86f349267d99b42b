// Windows: hollin.dll in a hostile or broken environment: resource libraries that lack an export or
// whose operations fail, a damaged appended archive, registry values of every type and size,
// unreadable keys, and libraries planted in the current directory. The library either loads and
// serves traces, or its load fails with ERROR_DLL_INIT_FAILED; the host always goes on, and a
// failed load leaves nothing of the library in it.
//
// This program runs from a folder without resource.dll (bin/catalog-tests), so that the only
// resource libraries are the ones each test places or registers.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/scoped_handle_win.h"
#include "debug_strings_win.h"
#include "placed_plugin_win.h"
#include "plugin_host_win.h"
#include "process_resources_win.h"
#include "support/counting_record.h"
#include "support/long_text_expectation.h"
#include "support/saved_registry_value_win.h"

namespace {

using PlatformTest::SavedRegistryValue;
using PluginTest::BuildFolder;
using PluginTest::DebugStrings;
using PluginTest::PlacedPlugin;

constexpr DWORD kLoads = 0;
constexpr DWORD kFails = ERROR_DLL_INIT_FAILED;

const wchar_t kCommonComponents[] = L"Software\\Velmora\\Stonewick\\CommonComponents";
const wchar_t kGlobalComponents[] = L"Software\\Velmora\\GlobalComponents";

std::wstring Variant(const std::wstring& name) {
  return BuildFolder() + L"resource-variants\\" + name + L"\\resource.dll";
}

std::wstring BuiltResourceLibrary() { return BuildFolder() + L"resource.dll"; }

std::string BuiltPlugin() { return PluginTest::ReadFileBytes(BuildFolder() + L"hollin.dll"); }

std::string Bytes(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// The steered resource library fails the export that this names, while it lives.
class FailingExport {
 public:
  explicit FailingExport(const wchar_t* name) {
    SetEnvironmentVariableW(L"HOLLIN_FAILING_RESOURCE_EXPORT", name);
  }
  ~FailingExport() { SetEnvironmentVariableW(L"HOLLIN_FAILING_RESOURCE_EXPORT", nullptr); }
};

// Loaded, the library delivers a trace to a handler and unloads with what it bound.
void ExpectServesTraces(const PlacedPlugin& placed) {
  PluginTest::ReceivedEvents().clear();
  {
    PluginTest::LoadedPlugin plugin(placed.PluginPath());
    if (!plugin.module()) return;
    plugin.setEventHandler(&PluginTest::RecordEvent);
    plugin.message(3, 1, 2, L"served");
    EXPECT_EQ(PluginTest::ReceivedEvents().size(), 1u);
    plugin.setEventHandler(nullptr);
  }
  PluginTest::ReceivedEvents().clear();
  EXPECT_EQ(GetModuleHandleW(placed.ResourceLibraryPath().c_str()), nullptr);
}

// Which of the libraries `paths` hollin.dll mapped while loaded; "" when none of them, and
// "<load failed>" when the load failed.
std::wstring MappedLibrary(const PlacedPlugin& placed, const std::vector<std::wstring>& paths) {
  const HMODULE module = LoadLibraryW(placed.PluginPath().c_str());
  if (!module) return GetLastError() == kFails ? L"<load failed>" : L"<other load error>";
  std::wstring mapped;
  for (const std::wstring& path : paths)
    if (GetModuleHandleW(path.c_str())) mapped += path;
  FreeLibrary(module);
  return mapped;
}

// `module` as hollin.dll beside `resourceLibrary` (empty: none), and `registered` as the
// registered resource library (null: no value).
void PlaceEnvironment(const PlacedPlugin& placed, const std::string& module,
                      const std::wstring& resourceLibrary, SavedRegistryValue& value,
                      const wchar_t* registered) {
  placed.PlaceModule(module);
  placed.PlaceResourceLibrary(resourceLibrary);
  value.Remove();
  if (registered) value.Set(REG_SZ, registered);
}

// The working directory changed for the test's lifetime.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::wstring& folder) {
    EXPECT_NE(GetCurrentDirectoryW(MAX_PATH, previous_), 0u);
    EXPECT_TRUE(SetCurrentDirectoryW(folder.c_str()));
  }
  ~CurrentDirectory() { SetCurrentDirectoryW(previous_); }

 private:
  wchar_t previous_[MAX_PATH] = {};
};

// ---------------------------------------------------------------------------------------------
// The resource library

// The string loader gives the component directories' key paths only: without it nothing of the
// component directories is read and the library still loads. The catalog needs the Ext open and
// the read; its size is never asked.
TEST(DllEnvironment, ResourceLibraryWithoutAnExport) {
  const struct {
    const char* missing;
    DWORD loadError;
  } rows[] = {
      {"CreateResourceLoaderApi", kLoads},  {"ValidResourceLoaderApi", kLoads},
      {"StringResourceLoaderApi", kLoads},  {"CommonStringResourceLoaderApi", kLoads},
      {"FreeResourceLoaderApi", kLoads},    {"InitResourceDataFileApi", kLoads},
      {"CloseResourceDataFileApi", kLoads}, {"OpenResourceFileExtApi", kFails},
      {"OpenResourceFileZipApi", kLoads},   {"ReadResourceFileApi", kFails},
      {"SizeResourceFileApi", kLoads},      {"RewindResourceFileApi", kLoads},
      {"GetResourceFileErrorApi", kLoads},  {"GetResourceOpenErrorApi", kLoads},
      {"CloseResourceFileApi", kLoads},
  };
  const std::string plugin = BuiltPlugin();
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "without " << row.missing);
    const std::wstring variant =
        L"without-" + std::wstring(row.missing, row.missing + std::strlen(row.missing));
    // A folder per row: a library without its close operations keeps the archive open.
    PlacedPlugin placed(variant);
    placed.PlaceModule(plugin);
    placed.PlaceResourceLibrary(Variant(variant));
    const HMODULE library = LoadLibraryW(placed.ResourceLibraryPath().c_str());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(GetProcAddress(library, row.missing), nullptr);
    FreeLibrary(library);
    EXPECT_EQ(placed.LoadError(), row.loadError);
    if (row.loadError == kLoads) ExpectServesTraces(placed);
  }
}

TEST(DllEnvironment, ResourceLibraryWhoseOperationFails) {
  const struct {
    const wchar_t* failing;  // null: none
    DWORD loadError;
  } rows[] = {
      {nullptr, kLoads},
      {L"CreateResourceLoaderApi", kLoads},
      {L"ValidResourceLoaderApi", kLoads},
      {L"StringResourceLoaderApi", kLoads},
      {L"CommonStringResourceLoaderApi", kLoads},
      // Without a data file context the library opens the archive itself.
      {L"InitResourceDataFileApi", kLoads},
      {L"OpenResourceFileExtApi", kFails},
      {L"OpenResourceFileZipApi", kLoads},
      {L"ReadResourceFileApi", kFails},
      // The catalog is read without asking its size.
      {L"SizeResourceFileApi", kLoads},
      {L"RewindResourceFileApi", kLoads},
      {L"GetResourceFileErrorApi", kLoads},
      {L"GetResourceOpenErrorApi", kLoads},
  };
  PlacedPlugin placed(L"steered");
  placed.PlaceModule(BuiltPlugin());
  placed.PlaceResourceLibrary(Variant(L"steered"));
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "failing " << (row.failing ? row.failing : L"nothing"));
    const FailingExport failing(row.failing);
    EXPECT_EQ(placed.LoadError(), row.loadError);
    if (row.loadError == kLoads) ExpectServesTraces(placed);
  }
  // The same process loads the library once the operations work again.
  EXPECT_EQ(placed.LoadError(), kLoads);
}

// A size export that lies, too small or too large, changes nothing: the catalog's three reads
// never ask it.
TEST(DllEnvironment, ResourceLibraryWhoseSizeLies) {
  PlacedPlugin placed(L"steered");
  placed.PlaceModule(BuiltPlugin());
  placed.PlaceResourceLibrary(Variant(L"steered"));
  for (const wchar_t* lie : {L"0", L"8", L"18446744073709551615"}) {
    SCOPED_TRACE(::testing::Message() << "size " << lie);
    SetEnvironmentVariableW(L"HOLLIN_LYING_RESOURCE_SIZE", lie);
    EXPECT_EQ(placed.LoadError(), kLoads);
    ExpectServesTraces(placed);
    SetEnvironmentVariableW(L"HOLLIN_LYING_RESOURCE_SIZE", nullptr);
  }
}

// ---------------------------------------------------------------------------------------------
// The appended archive

// The module with one byte changed inside the data of the archive member `name`, found by its
// local header (signature, fixed fields, then the name and the extra field).
std::string WithDamagedMember(const std::string& module, std::size_t archiveStart,
                              const std::string& name) {
  const std::size_t nameAt = module.find(name, archiveStart);
  EXPECT_NE(nameAt, std::string::npos) << name;
  if (nameAt == std::string::npos) return module;
  const std::size_t header = nameAt - 30;
  EXPECT_EQ(module.compare(header, 4, "PK\x03\x04"), 0) << name << " has no local header";
  const std::size_t extra = static_cast<unsigned char>(module[header + 28]) |
                            static_cast<unsigned char>(module[header + 29]) << 8;
  std::string damaged = module;
  const std::size_t at = nameAt + name.size() + extra + 8;
  damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
  return damaged;
}

// Without its catalog the library cannot load; without its product strings it loads, knowing no
// component directory.
TEST(DllEnvironment, TruncatedOrDamagedArchive) {
  const std::string plugin = BuiltPlugin();
  const std::size_t bare = PluginTest::ReadFileBytes(BuildFolder() + L"bare\\hollin.dll").size();
  ASSERT_GT(plugin.size(), bare + 22);
  const std::size_t archive = plugin.size() - bare;

  const struct {
    const char* description;
    std::string module;
    DWORD loadError;
  } rows[] = {
      {"the last byte cut", plugin.substr(0, plugin.size() - 1), kFails},
      {"the end record cut", plugin.substr(0, plugin.size() - 22), kFails},
      {"half the archive cut", plugin.substr(0, bare + archive / 2), kFails},
      {"all but one byte of the archive cut", plugin.substr(0, bare + 1), kFails},
      {"a byte of the catalog changed", WithDamagedMember(plugin, bare, "hollin.msg"), kFails},
      {"a byte of the product strings changed", WithDamagedMember(plugin, bare, "resource.xml"),
       kLoads},
  };
  PlacedPlugin placed(L"archive");
  placed.PlaceResourceLibrary(BuiltResourceLibrary());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.description);
    placed.PlaceModule(row.module);
    EXPECT_EQ(placed.LoadError(), row.loadError);
    if (row.loadError == kLoads) ExpectServesTraces(placed);
  }
  placed.PlaceModule(plugin);
  EXPECT_EQ(placed.LoadError(), kLoads);
}

// ---------------------------------------------------------------------------------------------
// The registry

// The value "resource.dll" of the common components' key is read as text whatever its type and
// names the library's full path; without a text the one beside the plug-in is taken.
TEST(DllEnvironment, ResourceLibraryValueOfEveryTypeAndSize) {
  PlacedPlugin placed(L"registered");
  placed.PlaceModule(BuiltPlugin());
  placed.PlaceResourceLibrary(BuiltResourceLibrary());
  const std::wstring beside = placed.ResourceLibraryPath();
  const std::wstring registered = Variant(L"steered");
  const std::string path = Bytes(registered);
  const std::string terminator(2, '\0');
  constexpr DWORD kNoValue = ~DWORD{0};  // REG_NONE is 0

  const std::wstring variable = BuildFolder() + L"resource-variants\\steered";
  SetEnvironmentVariableW(L"HOLLIN_REGISTERED_FOLDER", variable.c_str());

  const struct {
    const char* description;
    DWORD type;
    std::string data;
    std::wstring mapped;
  } rows[] = {
      {"no value", kNoValue, "", beside},
      {"a path", REG_SZ, path + terminator, registered},
      {"a path without terminator", REG_SZ, path, registered},
      {"a path and an odd byte", REG_SZ, path + "Z", registered},
      {"a path of type REG_EXPAND_SZ", REG_EXPAND_SZ, path + terminator, registered},
      {"an environment reference, never expanded", REG_EXPAND_SZ,
       Bytes(L"%HOLLIN_REGISTERED_FOLDER%\\resource.dll") + terminator, L"<load failed>"},
      {"a list whose first text is the path", REG_MULTI_SZ,
       path + terminator + Bytes(L"C:\\other\\resource.dll") + terminator + terminator, registered},
      {"the path as REG_BINARY", REG_BINARY, path, registered},
      {"the path as REG_NONE", REG_NONE, path + terminator, registered},
      {"a number", REG_DWORD, std::string("A\0A\0", 4), L"<load failed>"},
      {"a 64-bit number", REG_QWORD, std::string("C\0:\0\\\0x\0", 8), L"<load failed>"},
      {"no bytes", REG_SZ, "", beside},
      {"one byte", REG_SZ, "C", beside},
      {"only a terminator", REG_SZ, terminator, beside},
      {"a path to no file", REG_SZ, Bytes(placed.Folder() + L"absent\\resource.dll") + terminator,
       L"<load failed>"},
      {"a path of 100000 characters", REG_SZ,
       Bytes(L"C:\\" + std::wstring(100000, L'a') + L"\\resource.dll") + terminator,
       L"<load failed>"},
  };
  SavedRegistryValue value(kCommonComponents, L"resource.dll");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.description);
    value.Remove();
    if (row.type != kNoValue)
      value.SetExact(row.type, row.data.data(), static_cast<DWORD>(row.data.size()));
    EXPECT_EQ(MappedLibrary(placed, {beside, registered}), row.mapped);
  }
  SetEnvironmentVariableW(L"HOLLIN_REGISTERED_FOLDER", nullptr);
}

// A registered name that is not a full path would be looked for through the search order, which
// includes the current directory: it is refused.
TEST(DllEnvironment, RelativeResourceLibraryValueIsRefused) {
  PlacedPlugin placed(L"relative");
  placed.PlaceModule(BuiltPlugin());
  placed.PlaceResourceLibrary(BuiltResourceLibrary());
  PlacedPlugin planted(L"planted-resource");
  planted.PlaceResourceLibrary(BuiltResourceLibrary());
  ASSERT_TRUE(CreateDirectoryW((planted.Folder() + L"sub").c_str(), nullptr) ||
              GetLastError() == ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(CopyFileW(BuiltResourceLibrary().c_str(),
                        (planted.Folder() + L"sub\\resource.dll").c_str(), FALSE));
  const std::vector<std::wstring> candidates = {placed.ResourceLibraryPath(),
                                                planted.ResourceLibraryPath(),
                                                planted.Folder() + L"sub\\resource.dll"};

  SavedRegistryValue value(kCommonComponents, L"resource.dll");
  {
    const CurrentDirectory inPlanted(planted.Folder());
    for (const wchar_t* relative :
         {L"resource.dll", L"sub\\resource.dll", L".\\resource.dll", L"\\resource.dll"}) {
      SCOPED_TRACE(::testing::Message() << "registered as " << relative);
      value.Set(REG_SZ, relative);
      EXPECT_EQ(MappedLibrary(placed, candidates), L"<load failed>");
    }
  }
  DeleteFileW((planted.Folder() + L"sub\\resource.dll").c_str());
  RemoveDirectoryW((planted.Folder() + L"sub").c_str());
}

// The value of icu38.dll in either component directory is only recorded for a delayed import:
// whatever it holds, the library loads and maps no icu38.dll, neither the one it names nor one
// planted in the current directory.
TEST(DllEnvironment, ComponentDirectoryValueOfEveryTypeAndSize) {
  PlacedPlugin placed(L"components");
  placed.PlaceModule(BuiltPlugin());
  placed.PlaceResourceLibrary(BuiltResourceLibrary());
  // Any loadable library serves as icu38.dll.
  PlacedPlugin planted(L"planted-icu");
  const std::wstring icu = planted.Folder() + L"icu38.dll";
  ASSERT_TRUE(CopyFileW(BuiltResourceLibrary().c_str(), icu.c_str(), FALSE));
  const std::string path = Bytes(icu);
  const std::string terminator(2, '\0');
  const std::wstring huge(1 << 20, L'x');

  const struct {
    const char* description;
    DWORD type;
    std::string data;
  } rows[] = {
      {"a path", REG_SZ, path + terminator},
      {"a path without terminator", REG_SZ, path},
      {"a path and an odd byte", REG_SZ, path + "Z"},
      {"an environment reference", REG_EXPAND_SZ, Bytes(L"%SystemRoot%\\icu38.dll") + terminator},
      {"an expansion longer than the system expands", REG_EXPAND_SZ,
       Bytes(L"%SystemRoot%" + huge) + terminator},
      {"a list", REG_MULTI_SZ, path + terminator + path + terminator + terminator},
      {"a number", REG_DWORD, std::string("\x01\x02\x03\x04", 4)},
      {"a 64-bit number", REG_QWORD, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
      {"a path as REG_NONE", REG_NONE, path + terminator},
      {"binary bytes", REG_BINARY, std::string("\xFF\xFE\x00", 3)},
      {"no bytes", REG_SZ, ""},
      {"only a terminator", REG_SZ, terminator},
      {"a megabyte of text", REG_SZ, Bytes(huge)},
      {"a relative name", REG_SZ, Bytes(L"icu38.dll") + terminator},
  };
  SavedRegistryValue common(kCommonComponents, L"icu38.dll");
  SavedRegistryValue global(kGlobalComponents, L"icu38.dll");
  const CurrentDirectory inPlanted(planted.Folder());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.description);
    common.SetExact(row.type, row.data.data(), static_cast<DWORD>(row.data.size()));
    global.SetExact(row.type, row.data.data(), static_cast<DWORD>(row.data.size()));
    EXPECT_EQ(MappedLibrary(placed, {icu}), L"");
    EXPECT_EQ(GetModuleHandleW(L"icu38.dll"), nullptr);
  }
  DeleteFileW(icu.c_str());
}

// A key whose access list grants nothing. Wine checks the access of registry keys against the
// caller's token (an open for reading is refused with ERROR_ACCESS_DENIED); the owner may still
// change the list, which puts the old one back.
class UnreadableKey {
 public:
  explicit UnreadableKey(const wchar_t* path) {
    HKEY opened = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, READ_CONTROL | WRITE_DAC, &opened),
              ERROR_SUCCESS);
    key_.Set(opened);
    DWORD size = 0;
    RegGetKeySecurity(key_.Get(), DACL_SECURITY_INFORMATION, nullptr, &size);
    saved_.resize(size);
    EXPECT_EQ(RegGetKeySecurity(key_.Get(), DACL_SECURITY_INFORMATION, saved_.data(), &size),
              ERROR_SUCCESS);
    ACL empty;
    InitializeAcl(&empty, sizeof empty, ACL_REVISION);
    SECURITY_DESCRIPTOR denying;
    InitializeSecurityDescriptor(&denying, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&denying, TRUE, &empty, FALSE);
    EXPECT_EQ(RegSetKeySecurity(key_.Get(), DACL_SECURITY_INFORMATION, &denying), ERROR_SUCCESS);
    HKEY probe = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &probe), ERROR_ACCESS_DENIED);
    const Windows::ScopedRegistryKey probeOwner(probe);
  }
  ~UnreadableKey() {
    EXPECT_EQ(RegSetKeySecurity(key_.Get(), DACL_SECURITY_INFORMATION, saved_.data()),
              ERROR_SUCCESS);
  }

 private:
  Windows::ScopedRegistryKey key_;
  std::vector<unsigned char> saved_;
};

// Unreadable component keys read as keys without values: the library beside the plug-in is taken
// instead of the registered one.
TEST(DllEnvironment, UnreadableKeysReadAsEmpty) {
  PlacedPlugin placed(L"unreadable");
  placed.PlaceModule(BuiltPlugin());
  placed.PlaceResourceLibrary(BuiltResourceLibrary());
  const std::wstring registered = Variant(L"steered");
  SavedRegistryValue value(kCommonComponents, L"resource.dll");
  SavedRegistryValue global(kGlobalComponents, L"icu38.dll");
  value.Set(REG_SZ, registered);
  global.Set(REG_SZ, registered);
  ASSERT_EQ(MappedLibrary(placed, {placed.ResourceLibraryPath(), registered}), registered);
  {
    const UnreadableKey common(kCommonComponents);
    const UnreadableKey globalKey(kGlobalComponents);
    EXPECT_EQ(MappedLibrary(placed, {placed.ResourceLibraryPath(), registered}),
              placed.ResourceLibraryPath());
    ExpectServesTraces(placed);
  }
}

// ---------------------------------------------------------------------------------------------
// Failed loads

// A failed start-up says why before the load fails: one debug line with the module's path, the
// step that failed and the error's long text on one line.
TEST(DllEnvironment, FailedStartUpWritesOneDebugLineWithItsCause) {
  const std::string plugin = BuiltPlugin();
  const std::size_t bare = PluginTest::ReadFileBytes(BuildFolder() + L"bare\\hollin.dll").size();
  const struct {
    const wchar_t* name;
    const char* description;
    std::string module;
    std::wstring resourceLibrary;  // empty: none beside the plug-in
    const wchar_t* registered;     // null: no value
    const wchar_t* step;
    std::vector<std::wstring> because;  // each in the line
    // clang-format off
  } rows[] = {
      {L"none", "no resource library", plugin, L"", nullptr, L"component registration",
       {L"resource.dll"}},
      {L"relative", "a registered name that is not a full path", plugin, BuiltResourceLibrary(),
       L"resource.dll", L"component registration", {L"resource.dll"}},
      {L"catalog", "a damaged catalog", WithDamagedMember(plugin, bare, "hollin.msg"),
       BuiltResourceLibrary(), nullptr, L"message catalog", {L"hollin.msg"}},
  };
  // clang-format on
  SavedRegistryValue value(kCommonComponents, L"resource.dll");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.description);
    PlacedPlugin placed(std::wstring(L"said-") + row.name);
    PlaceEnvironment(placed, row.module, row.resourceLibrary, value, row.registered);
    const DebugStrings strings;
    ASSERT_EQ(placed.LoadError(), kFails);
    const std::vector<std::wstring> ours = DebugStrings::LibraryLines();
    ASSERT_EQ(ours.size(), 1u);
    const std::wstring& line = ours[0];
    SCOPED_TRACE(std::string(line.begin(), line.end()));
    EXPECT_EQ(line.rfind(L"hollin: start-up of " + placed.PluginPath() + L" failed at step \"" +
                             row.step + L"\": ",
                         0),
              0u);
    EXPECT_EQ(line.find_first_of(L"\r\n"), std::wstring::npos);
    for (const std::wstring& part : row.because) EXPECT_NE(line.find(part), std::wstring::npos);
  }
  // A load that succeeds writes no such line.
  PlacedPlugin placed(L"said-nothing");
  placed.PlaceModule(plugin);
  placed.PlaceResourceLibrary(BuiltResourceLibrary());
  value.Remove();
  const DebugStrings strings;
  EXPECT_EQ(placed.LoadError(), kLoads);
  EXPECT_TRUE(DebugStrings::LibraryLines().empty());
}

// Each way the start-up fails, two hundred times in this process: every load fails, and the
// handles, private bytes, heap bytes and TLS indexes in use stay as they were. The failure is an
// exception inside the library, whose per-thread state (once winpthreads', with a TLS index, an
// event, a thread handle and two semaphores) goes with the module. Then the library loads again.
// Installed where users install programs: a folder whose name has spaces and characters outside
// ASCII and outside the ANSI code page. The library binds the resource library beside it and
// reads its own archive through that path, so its long texts carry the catalog's captions.
TEST(DllEnvironment, FolderWithSpacesAndCharactersOutsideTheCodePage) {
  PlacedPlugin placed(L"Program Files (x86) \u00D6ffentlich \u65E5\u672C \u0416");
  placed.PlaceModule(BuiltPlugin());
  placed.PlaceResourceLibrary(BuiltResourceLibrary());
  ASSERT_NE(placed.Folder().find(L"\u65E5\u672C \u0416"), std::wstring::npos);
  {
    PluginTest::LoadedPlugin plugin(placed.PluginPath());
    ASSERT_NE(plugin.module(), nullptr);
    EXPECT_EQ(PluginTest::ModulePath(plugin.module()), placed.PluginPath());
    EXPECT_NE(GetModuleHandleW(placed.ResourceLibraryPath().c_str()), nullptr);

    TestSupport::CountingRecord record(0x00050012, 0x7D0, L"disk full");
    const Common::Error handle(&record.header);
    const std::vector<std::wstring> lines =
        TestSupport::SplitLines(PluginTest::LongErrorText(plugin, &handle));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], L"disk full");
    EXPECT_EQ(lines[1], TestSupport::Caption(TestSupport::kDetailsHeading));
    EXPECT_EQ(lines[3], TestSupport::Caption(TestSupport::kCodeCaption) + L"18");
  }
  EXPECT_EQ(GetModuleHandleW(placed.ResourceLibraryPath().c_str()), nullptr);
  ExpectServesTraces(placed);
}

TEST(DllEnvironment, FailedLoadsLeaveNothingBehind) {
  const std::string plugin = BuiltPlugin();
  const struct {
    const wchar_t* name;
    const char* description;
    std::string module;
    std::wstring resourceLibrary;  // empty: none beside the plug-in
    const wchar_t* registered;     // null: no value
    const wchar_t* failingExport;  // null: none
  } rows[] = {
      {L"none", "no resource library beside it or registered", plugin, L"", nullptr, nullptr},
      {L"relative", "a registered name that is not a full path", plugin, BuiltResourceLibrary(),
       L"resource.dll", nullptr},
      {L"catalog", "an archive without its end record, after binding the resource library",
       plugin.substr(0, plugin.size() - 22), BuiltResourceLibrary(), nullptr, nullptr},
      {L"read", "a resource library whose read fails", plugin, Variant(L"steered"), nullptr,
       L"ReadResourceFileApi"},
  };
  SavedRegistryValue value(kCommonComponents, L"resource.dll");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.description);
    PlacedPlugin placed(std::wstring(L"failed-") + row.name);
    PlaceEnvironment(placed, row.module, row.resourceLibrary, value, row.registered);
    {
      const FailingExport failing(row.failingExport);
      // The first loads map what stays in the process anyway (the registry's root keys).
      for (int load = 0; load < 5; ++load) ASSERT_EQ(placed.LoadError(), kFails);

      const PluginTest::ProcessResources before = PluginTest::MeasureProcessResources();
      constexpr int kFailedLoads = 200;
      for (int load = 0; load < kFailedLoads; ++load) ASSERT_EQ(placed.LoadError(), kFails) << load;
      // Handles: one kept per load would add 200; the slack allows for noise that arrives once.
      // Private bytes: winpthreads' state, 1.9 KB a load, added 380 KB. Heap bytes, counted to
      // the byte: one 8-byte block kept per load would add 1600.
      PluginTest::ExpectNoGrowth(before, PluginTest::MeasureProcessResources(),
                                 {2, 64 * 1024, 1024});
    }
    // The same process loads the library once its environment is whole again.
    value.Remove();
    placed.PlaceModule(plugin);
    placed.PlaceResourceLibrary(BuiltResourceLibrary());
    EXPECT_EQ(placed.LoadError(), kLoads);
    ExpectServesTraces(placed);
  }
}

}  // namespace
