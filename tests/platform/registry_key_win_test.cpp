// Windows: registry keys and values of every type, against the real registry.

#include "platform/registry_key_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/layer_nt_win.h"
#include "platform/optional_functions_win.h"
#include "support/expanded_text_win.h"
#include "support/private_registry_key_win.h"

namespace {

using Windows::RegistryKey;

const std::wstring kDefault = L"<default>";

// The bytes of a wide text, with or without its terminator.
std::vector<unsigned char> Bytes(const std::wstring& text, bool withNul) {
  const wchar_t* begin = text.c_str();
  const std::size_t units = text.size() + (withNul ? 1 : 0);
  const auto* bytes = reinterpret_cast<const unsigned char*>(begin);
  return std::vector<unsigned char>(bytes, bytes + units * sizeof(wchar_t));
}

class RegistryKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Windows::ResolveOptionalFunctions();
    ASSERT_TRUE(Windows::CreateLayerNT());
  }
  void TearDown() override { Windows::ReleaseLayerNT(); }
};

TEST(RegistryPath, JoinsWithOneBackslash) {
  struct Row {
    const wchar_t* base;
    const wchar_t* subkey;
    const wchar_t* joined;
  } const rows[] = {
      {L"", L"", L""},
      {L"Base", L"", L"Base"},
      {L"", L"Sub\\Key", L"Sub\\Key"},
      {L"Base", L"Sub", L"Base\\Sub"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Windows::JoinRegistryPath(row.base, row.subkey), row.joined)
        << "'" << row.base << "' + '" << row.subkey << "'";
}

TEST(RegistryView, FlagFollowsSelectorAndWindowsVersion) {
  // GetVersion's low word: major version in the low byte, minor in the high byte.
  const std::uint16_t win2000 = 0x0005, xp = 0x0105, server2003 = 0x0205, win7 = 0x0106,
                      nt4 = 0xFF04;
  struct Row {
    std::uint32_t selector;
    std::uint16_t version;
    std::uint32_t flag;
    // clang-format off
  } const rows[] = {
      {0, win7, 0},         {0, xp, 0},          {0, win2000, 0},     {0, nt4, 0},
      {1, win7, 0x100},     {2, win7, 0x100},    {3, win7, 0x200},    {4, win7, 0},
      {0xFFFFFFFF, win7, 0}, {1, xp, 0x100},     {3, server2003, 0x200},
      {1, win2000, 0},      {2, win2000, 0},     {3, win2000, 0},     {3, nt4, 0},
  };
  // clang-format on
  for (const Row& row : rows)
    EXPECT_EQ(Windows::RegistryViewFlag(row.selector, row.version), row.flag)
        << "selector " << row.selector << ", version 0x" << std::hex << row.version;
}

TEST(RegistryView, ConstructorUsesTheRunningSystem) {
  // Wine, like every Windows from XP on, has registry views.
  const std::uint32_t expected[] = {0, 0x100, 0x100, 0x200, 0};
  for (std::uint32_t selector = 0; selector < 5; ++selector) {
    RegistryKey key(HKEY_LOCAL_MACHINE, selector);
    EXPECT_EQ(key.ViewFlag(), expected[selector]) << "selector " << selector;
    EXPECT_EQ(key.Root(), HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(key.BasePath().empty());
  }
}

TEST_F(RegistryKeyTest, ViewFlagIsAddedToEveryOpen) {
  // HKLM\Software is redirected in the 32-bit view, so the test key exists in the 64-bit one only.
  PlatformTest::PrivateRegistryKey testKey(L"RegistryKey.Views");
  const std::uint32_t text = 0x00410041;  // "AA"
  testKey.SetExactValue(L"value", REG_BINARY, &text, sizeof text);
  struct Row {
    std::uint32_t selector;
    bool visible;
  } const rows[] = {{0, true}, {1, true}, {2, true}, {3, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE("selector " + std::to_string(row.selector));
    RegistryKey key(HKEY_LOCAL_MACHINE, row.selector);
    EXPECT_EQ(key.KeyExists(testKey.Path(), 0, true, nullptr), row.visible);
    EXPECT_EQ(key.ReadString(testKey.Path(), L"value", kDefault), row.visible ? L"AA" : kDefault);
    unsigned char raw[4] = {};
    EXPECT_EQ(key.ReadRawValue(testKey.Path(), L"value", raw, sizeof raw, REG_SZ), row.visible);
  }
}

TEST_F(RegistryKeyTest, ValuesReadAsWideText) {
  PlatformTest::PrivateRegistryKey testKey(L"RegistryKey.Values");
  const std::wstring systemRootText = L"%SystemRoot%\\x";
  const std::wstring systemRootExpanded = TestSupport::Expanded(systemRootText.c_str());
  ASSERT_NE(systemRootExpanded, systemRootText);
  ASSERT_EQ(systemRootExpanded.find(L'%'), std::wstring::npos);

  std::vector<unsigned char> odd = Bytes(L"C:\\DirZ", false);
  odd.resize(13);  // "C:\Dir" and the low byte of 'Z'
  const std::vector<unsigned char> binary = {0x41, 0x00, 0x42, 0x00, 0x43};
  const std::uint32_t dword = 0x00430041;
  const std::wstring multi(L"A\0B\0", 5);  // REG_MULTI_SZ "A", "B"

  struct Row {
    const wchar_t* name;
    DWORD type;
    std::vector<unsigned char> data;
    std::wstring read;
    std::wstring readExpanded;
  } const rows[] = {
      {L"with terminator", REG_SZ, Bytes(L"C:\\Dir", true), L"C:\\Dir", L"C:\\Dir"},
      {L"without terminator", REG_SZ, Bytes(L"C:\\Dir", false), L"C:\\Dir", L"C:\\Dir"},
      {L"odd byte count", REG_SZ, odd, L"C:\\Dir", L"C:\\Dir"},
      {L"zero bytes", REG_SZ, {}, kDefault, kDefault},
      {L"one byte", REG_SZ, {0x41}, kDefault, kDefault},
      {L"lone NUL", REG_SZ, {0, 0}, L"", L""},
      {L"expandable", REG_EXPAND_SZ, Bytes(systemRootText, true), systemRootText,
       systemRootExpanded},
      {L"expandable without terminator", REG_EXPAND_SZ, Bytes(systemRootText, false),
       systemRootText, systemRootExpanded},
      {L"plain text with a reference", REG_SZ, Bytes(systemRootText, true), systemRootText,
       systemRootText},
      {L"binary", REG_BINARY, binary, L"AB", L"AB"},
      {L"number", REG_DWORD,
       std::vector<unsigned char>(reinterpret_cast<const unsigned char*>(&dword),
                                  reinterpret_cast<const unsigned char*>(&dword) + 4),
       L"AC", L"AC"},
      {L"inner NULs kept", REG_MULTI_SZ, Bytes(multi, false), std::wstring(L"A\0B\0", 4),
       std::wstring(L"A\0B\0", 4)},
  };
  for (const Row& row : rows)
    testKey.SetExactValue(row.name, row.type, row.data.data(), static_cast<DWORD>(row.data.size()));

  RegistryKey key(HKEY_LOCAL_MACHINE, 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name, row.name + wcslen(row.name)));
    EXPECT_EQ(key.ReadString(testKey.Path(), row.name, kDefault), row.read);
    EXPECT_EQ(key.ReadExpandedString(testKey.Path(), row.name, kDefault), row.readExpanded);
  }
  EXPECT_EQ(key.ReadString(testKey.Path(), L"missing", kDefault), kDefault);
  EXPECT_EQ(key.ReadExpandedString(testKey.Path(), L"missing", kDefault), kDefault);
}

// Compares without printing a megabyte of text when it fails.
::testing::AssertionResult SameText(const std::wstring& actual, const std::wstring& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t first = 0;
  while (first < actual.size() && first < expected.size() && actual[first] == expected[first])
    ++first;
  return ::testing::AssertionFailure() << actual.size() << " characters read, " << expected.size()
                                       << " expected, first difference at " << first;
}

TEST_F(RegistryKeyTest, HugeValuesReadWhole) {
  PlatformTest::PrivateRegistryKey testKey(L"RegistryKey.Huge");
  std::wstring text(1 << 20, L'x');
  for (std::size_t i = 0; i < text.size(); i += 4096) text[i] = static_cast<wchar_t>(L'a' + i % 26);
  const std::vector<unsigned char> exact = Bytes(text, false);
  std::vector<unsigned char> odd = exact;
  odd.push_back(0x41);
  testKey.SetExactValue(L"exact", REG_SZ, exact.data(), static_cast<DWORD>(exact.size()));
  testKey.SetExactValue(L"odd", REG_BINARY, odd.data(), static_cast<DWORD>(odd.size()));
  testKey.SetExactValue(L"expandable", REG_EXPAND_SZ, exact.data(),
                        static_cast<DWORD>(exact.size()));

  RegistryKey key(HKEY_LOCAL_MACHINE, 0);
  EXPECT_TRUE(SameText(key.ReadString(testKey.Path(), L"exact", kDefault), text));
  EXPECT_TRUE(SameText(key.ReadString(testKey.Path(), L"odd", kDefault), text));
  EXPECT_TRUE(SameText(key.ReadExpandedString(testKey.Path(), L"odd", kDefault), text));
  EXPECT_TRUE(SameText(key.ReadString(testKey.Path(), L"expandable", kDefault), text));

  // Wine expands no more than 32767 characters (the result's terminator included), so the
  // expanded text of a longer value is the start of it.
  const std::wstring expanded = key.ReadExpandedString(testKey.Path(), L"expandable", kDefault);
  EXPECT_FALSE(expanded.empty());
  EXPECT_LT(expanded.size(), 32767u);
  EXPECT_TRUE(SameText(expanded, text.substr(0, expanded.size())));
}

TEST_F(RegistryKeyTest, RawValueReadsNoMoreThanAsked) {
  PlatformTest::PrivateRegistryKey testKey(L"RegistryKey.Raw");
  const std::vector<unsigned char> data = Bytes(L"C:\\Dir", true);
  testKey.SetExactValue(L"value", REG_SZ, data.data(), static_cast<DWORD>(data.size()));
  RegistryKey key(HKEY_LOCAL_MACHINE, 0);

  unsigned char buffer[20];
  std::memset(buffer, 0xEE, sizeof buffer);
  ASSERT_TRUE(key.ReadRawValue(testKey.Path(), L"value", buffer, 14, REG_BINARY));
  EXPECT_EQ(std::memcmp(buffer, data.data(), 14), 0);
  EXPECT_EQ(buffer[14], 0xEE);

  std::memset(buffer, 0xEE, sizeof buffer);
  EXPECT_FALSE(key.ReadRawValue(testKey.Path(), L"value", buffer, 13, REG_SZ));
  EXPECT_FALSE(key.ReadRawValue(testKey.Path(), L"missing", buffer, 14, REG_SZ));
  for (std::size_t i = 13; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0xEE) << i;
}

TEST_F(RegistryKeyTest, MissingKeyGivesDefaultAndItsStatus) {
  PlatformTest::PrivateRegistryKey testKey(L"RegistryKey.Missing");
  const std::wstring missing = testKey.Path() + L"\\NoSuchKey";
  RegistryKey key(HKEY_LOCAL_MACHINE, 0);

  EXPECT_EQ(key.ReadString(missing, L"value", kDefault), kDefault);
  EXPECT_EQ(key.ReadExpandedString(missing, L"value", kDefault), kDefault);
  LSTATUS status = 0x7EADBEEF;
  EXPECT_FALSE(key.KeyExists(missing, 0, true, &status));
  EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(key.KeyExists(missing, 0, false, nullptr));

  for (bool readOnly : {true, false}) {
    status = 0x7EADBEEF;
    EXPECT_TRUE(key.KeyExists(testKey.Path(), 0, readOnly, &status)) << readOnly;
    EXPECT_EQ(status, ERROR_SUCCESS);
  }
}

// Records which registry operations reach the table, in order.
class RecordingLayer : public Windows::LayerNT {
 public:
  LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired,
                        PHKEY result) override {
    calls.push_back("open");
    opens.emplace_back(options, desired);
    return LayerNT::RegOpenKeyExW(key, subKey, options, desired, result);
  }
  LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                           LPDWORD dataSize) override {
    calls.push_back(data ? "query data" : "query size");
    return LayerNT::RegQueryValueExW(key, valueName, reserved, type, data, dataSize);
  }
  DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size) override {
    calls.push_back(destination ? "expand" : "expanded size");
    return LayerNT::ExpandEnvironmentStringsW(source, destination, size);
  }
  std::vector<std::string> calls;
  std::vector<std::pair<DWORD, REGSAM>> opens;  // options and access rights of each open
};

TEST_F(RegistryKeyTest, EveryReadGoesThroughTheTable) {
  PlatformTest::PrivateRegistryKey testKey(L"RegistryKey.Table");
  const std::vector<unsigned char> data = Bytes(L"%SystemRoot%\\x", true);
  testKey.SetExactValue(L"value", REG_EXPAND_SZ, data.data(), static_cast<DWORD>(data.size()));
  const std::wstring missing = testKey.Path() + L"\\NoSuchKey";
  RegistryKey key(HKEY_LOCAL_MACHINE, 0);
  RecordingLayer layer;
  Windows::LayerNT* const processLayer = Windows::ExchangeLayerNT(&layer);

  using Calls = std::vector<std::string>;
  struct Row {
    const char* operation;
    std::function<void()> read;
    Calls calls;
    // clang-format off
  } const rows[] = {
      {"KeyExists", [&] { key.KeyExists(testKey.Path(), 0, true, nullptr); }, {"open"}},
      {"ReadRawValue",
       [&] {
         wchar_t buffer[32];
         key.ReadRawValue(testKey.Path(), L"value", buffer, sizeof buffer, REG_SZ);
       },
       {"open", "query data"}},
      {"ReadString", [&] { key.ReadString(testKey.Path(), L"value", kDefault); },
       {"open", "query size", "open", "query data"}},
      {"ReadExpandedString", [&] { key.ReadExpandedString(testKey.Path(), L"value", kDefault); },
       {"open", "query size", "open", "query data", "expanded size", "expand"}},
      {"ReadString of a missing key", [&] { key.ReadString(missing, L"value", kDefault); },
       {"open"}},
      {"ReadExpandedString of a missing value",
       [&] { key.ReadExpandedString(testKey.Path(), L"missing", kDefault); },
       {"open", "query size"}},
  };
  // clang-format on
  for (const Row& row : rows) {
    layer.calls.clear();
    row.read();
    EXPECT_EQ(layer.calls, row.calls) << row.operation;
  }
  Windows::ExchangeLayerNT(processLayer);
}

// Rights are not observable through the registry itself here (Wine runs as administrator, and
// KEY_READ and KEY_ALL_ACCESS both open), so the table records what each open asks for.
TEST_F(RegistryKeyTest, OpensAskForTheirRightsPlusTheViewFlag) {
  PlatformTest::PrivateRegistryKey testKey(L"RegistryKey.Rights");
  const std::vector<unsigned char> data = Bytes(L"%SystemRoot%\\x", true);
  testKey.SetExactValue(L"value", REG_EXPAND_SZ, data.data(), static_cast<DWORD>(data.size()));
  const std::wstring path = testKey.Path();
  RecordingLayer layer;
  Windows::LayerNT* const processLayer = Windows::ExchangeLayerNT(&layer);

  using Opens = std::vector<std::pair<DWORD, REGSAM>>;
  const REGSAM read = KEY_READ, all = KEY_ALL_ACCESS;
  struct Row {
    const char* operation;
    std::uint32_t selector;
    std::function<void(const RegistryKey&)> read;
    Opens opens;
    // clang-format off
  } const rows[] = {
      {"KeyExists, read only", 0,
       [&](const RegistryKey& k) { k.KeyExists(path, 0, true, nullptr); }, {{0, read}}},
      {"KeyExists, all access, options", 0,
       [&](const RegistryKey& k) { k.KeyExists(path, REG_OPTION_BACKUP_RESTORE, false, nullptr); },
       {{REG_OPTION_BACKUP_RESTORE, all}}},
      {"KeyExists, 32-bit view", 3,
       [&](const RegistryKey& k) { k.KeyExists(path, 0, false, nullptr); },
       {{0, all | KEY_WOW64_32KEY}}},
      {"ReadRawValue, 64-bit view", 1,
       [&](const RegistryKey& k) {
         wchar_t buffer[32];
         k.ReadRawValue(path, L"value", buffer, sizeof buffer, REG_SZ);
       },
       {{0, read | KEY_WOW64_64KEY}}},
      {"ReadString, 64-bit view", 2,
       [&](const RegistryKey& k) { k.ReadString(path, L"value", kDefault); },
       {{0, read | KEY_WOW64_64KEY}, {0, read | KEY_WOW64_64KEY}}},
      {"ReadExpandedString, no view", 0,
       [&](const RegistryKey& k) { k.ReadExpandedString(path, L"value", kDefault); },
       {{0, read}, {0, read}}},
      {"ReadExpandedString, unknown selector", 7,
       [&](const RegistryKey& k) { k.ReadExpandedString(path, L"value", kDefault); },
       {{0, read}, {0, read}}},
  };
  // clang-format on
  for (const Row& row : rows) {
    layer.opens.clear();
    row.read(RegistryKey(HKEY_LOCAL_MACHINE, row.selector));
    EXPECT_EQ(layer.opens, row.opens) << row.operation;
  }
  Windows::ExchangeLayerNT(processLayer);
}

// Changes the value being read right after its size was asked, as another process may.
class ShrinkingValueLayer : public Windows::LayerNT {
 public:
  ShrinkingValueLayer(PlatformTest::PrivateRegistryKey& key, std::vector<unsigned char> smaller)
      : key_(key), smaller_(std::move(smaller)) {}
  LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                           LPDWORD dataSize) override {
    const LSTATUS status =
        LayerNT::RegQueryValueExW(key, valueName, reserved, type, data, dataSize);
    if (!data && type) {
      key_.SetExactValue(valueName, *type, smaller_.data(), static_cast<DWORD>(smaller_.size()));
    }
    return status;
  }

 private:
  PlatformTest::PrivateRegistryKey& key_;
  std::vector<unsigned char> smaller_;
};

TEST_F(RegistryKeyTest, ValueThatShrinksBeforeTheReadGivesWhatTheReadFound) {
  PlatformTest::PrivateRegistryKey testKey(L"RegistryKey.Shrinking");
  const std::vector<unsigned char> large = Bytes(L"C:\\Program Files\\Hollin", true);
  struct Row {
    const char* what;
    std::vector<unsigned char> smaller;
    std::wstring read;
  } const rows[] = {
      {"shorter text", Bytes(L"C:\\Dir", true), L"C:\\Dir"},
      {"shorter text without terminator", Bytes(L"C:\\Dir", false), L"C:\\Dir"},
      {"odd byte count", {0x41, 0x00, 0x42}, L"A"},
      {"lone NUL", {0, 0}, L""},
      {"zero bytes", {}, kDefault},
  };
  RegistryKey key(HKEY_LOCAL_MACHINE, 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ShrinkingValueLayer layer(testKey, row.smaller);
    Windows::LayerNT* const processLayer = Windows::ExchangeLayerNT(&layer);
    for (DWORD type : {DWORD{REG_SZ}, DWORD{REG_EXPAND_SZ}}) {
      testKey.SetExactValue(L"value", type, large.data(), static_cast<DWORD>(large.size()));
      EXPECT_EQ(key.ReadString(testKey.Path(), L"value", kDefault), row.read) << type;
      testKey.SetExactValue(L"value", type, large.data(), static_cast<DWORD>(large.size()));
      EXPECT_EQ(key.ReadExpandedString(testKey.Path(), L"value", kDefault), row.read) << type;
    }
    Windows::ExchangeLayerNT(processLayer);
  }
}

// Sets the environment variable HOLLIN_CHANGING after each expansion, one value per call, as
// another thread of the process may.
class ChangingEnvironmentLayer : public Windows::LayerNT {
 public:
  explicit ChangingEnvironmentLayer(std::vector<const wchar_t*> values)
      : values_(std::move(values)) {}
  DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size) override {
    const DWORD result = LayerNT::ExpandEnvironmentStringsW(source, destination, size);
    if (calls < values_.size()) ::SetEnvironmentVariableW(L"HOLLIN_CHANGING", values_[calls]);
    ++calls;
    return result;
  }
  std::size_t calls = 0;

 private:
  std::vector<const wchar_t*> values_;
};

TEST_F(RegistryKeyTest, EnvironmentThatChangesBetweenTheExpansionsGivesTheLastExpansion) {
  PlatformTest::PrivateRegistryKey testKey(L"RegistryKey.ChangingEnvironment");
  const std::vector<unsigned char> data = Bytes(L"%HOLLIN_CHANGING%\\x", true);
  testKey.SetExactValue(L"value", REG_EXPAND_SZ, data.data(), static_cast<DWORD>(data.size()));
  const std::wstring longer(300, L'L');
  const std::wstring longest(5000, L'M');
  struct Row {
    const char* what;
    std::vector<const wchar_t*> changes;  // the value after the first, second, ... expansion
    std::wstring read;
    std::size_t expansions;
  } const rows[] = {
      {"unchanged", {}, L"C:\\Dir\\x", 2},
      {"grows once", {longer.c_str()}, longer + L"\\x", 3},
      {"grows twice", {longer.c_str(), longest.c_str()}, longest + L"\\x", 4},
      {"shrinks", {L"C:"}, L"C:\\x", 2},
      {"vanishes", {nullptr}, L"%HOLLIN_CHANGING%\\x", 3},
  };
  RegistryKey key(HKEY_LOCAL_MACHINE, 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ::SetEnvironmentVariableW(L"HOLLIN_CHANGING", L"C:\\Dir");
    ChangingEnvironmentLayer layer(row.changes);
    Windows::LayerNT* const processLayer = Windows::ExchangeLayerNT(&layer);
    EXPECT_TRUE(SameText(key.ReadExpandedString(testKey.Path(), L"value", kDefault), row.read));
    Windows::ExchangeLayerNT(processLayer);
    EXPECT_EQ(layer.calls, row.expansions);
  }
  ::SetEnvironmentVariableW(L"HOLLIN_CHANGING", nullptr);
}

TEST_F(RegistryKeyTest, WithoutTheTableNothingIsRead) {
  PlatformTest::PrivateRegistryKey testKey(L"RegistryKey.NoTable");
  const std::vector<unsigned char> data = Bytes(L"C:\\Dir", true);
  testKey.SetExactValue(L"value", REG_SZ, data.data(), static_cast<DWORD>(data.size()));
  RegistryKey key(HKEY_LOCAL_MACHINE, 0);
  ASSERT_EQ(key.ReadString(testKey.Path(), L"value", kDefault), L"C:\\Dir");

  Windows::ReleaseLayerNT();
  EXPECT_EQ(key.ReadString(testKey.Path(), L"value", kDefault), kDefault);
  LSTATUS status = 0;
  EXPECT_FALSE(key.KeyExists(testKey.Path(), 0, true, &status));
  EXPECT_EQ(status, ERROR_NOT_ENOUGH_MEMORY);
}

}  // namespace
