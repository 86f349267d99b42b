// Windows: the long error text of the real hollin.dll with the captions of its loaded message
// catalog, for records of the host's own kind: every line, as a host's user reads it.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "plugin_host_win.h"
#include "support/counting_record.h"
#include "support/long_text_expectation.h"

namespace {

using PluginTest::ReceivedEvents;
using TestSupport::Block;
using TestSupport::Caption;
using TestSupport::CountingRecord;
using TestSupport::kSeparator;
using TestSupport::LongText;

const std::string kModuleName = "hollin_vsa64_3223";

using DllCatalogLongErrorTextTest = PluginTest::RecordingPluginTest;

// The system's text as FormatMessageW gives it, here and now.
std::optional<std::wstring> SystemText(DWORD code, DWORD language) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM,
      nullptr, code, language, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0) return std::nullopt;
  std::wstring text(buffer, length);
  LocalFree(buffer);
  return text;
}

// A library that cannot be loaded because a module is missing, as the library itself raises it:
// the token error of catalog entry 202 whose reason is the Windows error of code 126, its
// message the system's one-line text without line break and full stop.
TEST_F(DllCatalogLongErrorTextTest, WorkedExampleLineByLine) {
  const std::optional<std::wstring> system =
      SystemText(0x8007007E, MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT));
  ASSERT_TRUE(system.has_value());
  ASSERT_GE(system->size(), 3u);
  ASSERT_EQ(system->substr(system->size() - 3), L".\r\n");
  const std::wstring trimmed = system->substr(0, system->size() - 3);
  ASSERT_EQ(trimmed.find_first_of(L"\r\n"), std::wstring::npos) << "a one-line text";

  CountingRecord windows(0xFFF0, 0x57494E4552520001, trimmed);
  windows.names = "code,$module";
  windows.parameters = {{"code", std::nullopt, std::nullopt, 0x8007007E},
                        {"$module", std::nullopt, kModuleName, 0}};
  const std::wstring path = L"C:\\Program Files\\Velmora\\Common\\icu38.dll";
  const std::wstring message = Caption(TestSupport::kLibraryNotLoaded);
  CountingRecord error(0x00000001, 0x00C0FFEE0BADF00D, message, &windows);
  error.names = "token,$module";
  error.parameters = {{"token", path, std::nullopt, 0}, {"$module", std::nullopt, kModuleName, 0}};

  const std::wstring expected = TestSupport::JoinLines({
      message,
      Caption(TestSupport::kDetailsHeading),
      kSeparator,
      Caption(TestSupport::kCodeCaption) + L"1",
      Caption(TestSupport::kModuleCaption) + L"0",
      Caption(TestSupport::kLineInfoCaption) + L"c0ffee0badf00d",
      Caption(TestSupport::kParametersCaption) + L" token : " + path +
          L", $module : hollin_vsa64_3223",
      Caption(TestSupport::kMessageCaption) + message,
      kSeparator,
      Caption(TestSupport::kCodeCaption) + L"65520",
      Caption(TestSupport::kModuleCaption) + L"0",
      Caption(TestSupport::kLineInfoCaption) + L"57494e4552520001",
      Caption(TestSupport::kParametersCaption) + L" code : 2147942526, $module : hollin_vsa64_3223",
      Caption(TestSupport::kMessageCaption) + trimmed,
      kSeparator,
  });
  const std::wstring text = LongTextOf(error.header);
  EXPECT_EQ(TestSupport::SplitLines(text), TestSupport::SplitLines(expected));
  EXPECT_EQ(text, expected);

  const Common::Error handle(&error.header);
  plugin_.error(4, &handle);
  ASSERT_EQ(ReceivedEvents().size(), 1u);
  EXPECT_EQ(ReceivedEvents()[0].event.message, expected);
}

struct LineCase {
  const char* what;
  std::optional<std::string> names;
  std::vector<TestSupport::HostParameter> parameters;
  std::optional<std::wstring> line;  // after the caption; absent: no parameter line
};

TEST_F(DllCatalogLongErrorTextTest, ParameterLineRules) {
  // clang-format off
  const LineCase cases[] = {
      {"no names text: no line", std::nullopt, {}, std::nullopt},
      {"empty names: the caption alone", "", {}, L""},
      {"trailing comma adds nothing", "a,", {{"a", L"x", std::nullopt, 0}}, L" a : x"},
      {"leading comma: an empty name first", ",a", {{"a", L"x", std::nullopt, 0}},
       L"  : 0, a : x"},
      {"wide empty shows the number", "w", {{"w", L"", "narrow", 7}}, L" w : 7"},
      {"narrow without wide", "n", {{"n", std::nullopt, "narrow", 7}}, L" n : narrow"},
      {"no getter knows it: 0", "unknown", {}, L" unknown : 0"},
  };
  // clang-format on
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    CountingRecord record(0x00020003, 0, L"m");
    record.names = c.names;
    record.parameters = c.parameters;
    EXPECT_EQ(LongTextOf(record.header), LongText(L"m", {Block(0x00020003, 0, c.line, L"m")}));
  }
}

// The line tag in lower-case hexadecimal, 0 as "0"; every text ends with the separator.
TEST_F(DllCatalogLongErrorTextTest, LineTagsAndTheClosingSeparator) {
  for (const std::uint64_t tag : {std::uint64_t{0}, std::uint64_t{0xABCDEF}, UINT64_MAX}) {
    SCOPED_TRACE(tag);
    CountingRecord record(0xFFFFFFFF, tag, L"m");
    EXPECT_EQ(LongTextOf(record.header),
              LongText(L"m", {Block(0xFFFFFFFF, tag, std::nullopt, L"m")}));
  }
}

// A Windows error without a message (as one unpacked from bytes that carried none) shows the
// system's untouched text in its first line and in its message line.
TEST_F(DllCatalogLongErrorTextTest, WindowsErrorWithoutMessageShowsTheUntrimmedSystemText) {
  const std::optional<std::wstring> system =
      SystemText(0x80070005, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT));
  ASSERT_TRUE(system.has_value());
  ASSERT_EQ(system->substr(system->size() - 2), L"\r\n") << "the system's text ends in CR LF";
  CountingRecord record(0xFFF0, 0x9, L"");
  record.names = "code";
  record.parameters = {{"code", std::nullopt, std::nullopt, 0x80070005}};
  EXPECT_EQ(LongTextOf(record.header),
            LongText(*system, {Block(0xFFF0, 0x9, std::wstring(L" code : 2147942405"), *system)}));
}

}  // namespace
