// Windows: the system texts are the machine's own, so every expectation is taken from
// FormatMessageW itself, asked here with the flags, module and language each lookup is meant to
// use.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "errors/error.h"
#include "errors/import_patch_win.h"
#include "errors/packed_error.h"
#include "errors/system_error_text.h"
#include "errors/system_text_reference_win.h"

namespace {

using Common::Error;
using Common::WideString;

using TestSupport::kFromSystem;
using TestSupport::SystemText;

constexpr DWORD kFromNtdll = TestSupport::kFromSystemAndModule;
constexpr DWORD kSystemDefault = TestSupport::kSystemDefaultLanguage;
constexpr DWORD kUserDefault = TestSupport::kUserDefaultLanguage;

static_assert(kFromSystem == 0x1300 && kSystemDefault == 0x0800 && kUserDefault == 0x0400,
              "the lookups' documented flag and language values");

HMODULE Ntdll() { return GetModuleHandleA("NTDLL.DLL"); }

WideString MessageOf(std::uint32_t code) {
  // MakeWindowsError stores negative values, every HRESULT with the top bit set, unchanged.
  return Common::MakeWindowsError(static_cast<std::int32_t>(code)).Message();
}

// A one-line table entry: its line break and final full stop go, nothing else changes.
TEST(WindowsErrorMessage, OneLineTextLosesItsLineBreakAndFullStop) {
  const std::uint32_t codes[] = {0x80070005, 0x80070002, 0x8007007E, 0x8007000E, 0x80004005};
  for (const std::uint32_t code : codes) {
    SCOPED_TRACE(code);
    const std::optional<WideString> system = SystemText(kFromSystem, nullptr, code, kSystemDefault);
    ASSERT_TRUE(system.has_value());
    ASSERT_GE(system->size(), 2u);
    ASSERT_EQ(system->substr(system->size() - 2), L"\r\n");
    WideString expected = system->substr(0, system->size() - 2);
    ASSERT_EQ(expected.find_first_of(L"\r\n"), WideString::npos) << "not a one-line text";
    if (!expected.empty() && expected.back() == L'.') expected.pop_back();

    EXPECT_EQ(MessageOf(code), expected);
  }
}

TEST(WindowsErrorMessage, CodeWithoutTextGivesAnEmptyMessage) {
  ASSERT_FALSE(SystemText(kFromSystem, nullptr, 0x8007FFFF, kSystemDefault).has_value());
  const Error error = Common::MakeWindowsError(0x7FFF'FFFF);  // stored as 0x8007FFFF
  ASSERT_EQ(error.GetNumber("code"), 0x8007FFFFu);
  WideString out = L"left over";
  error.Record()->kind->GetMessage(error.Record(), out);
  EXPECT_EQ(out, L"");
}

TEST(WindowsErrorMessage, ReplacesWhatTheOutputHeld) {
  const Error error = Common::MakeWindowsError(5);
  WideString out = L"left over";
  error.Record()->kind->GetMessage(error.Record(), out);
  EXPECT_EQ(out, error.Message());
  EXPECT_FALSE(out.empty());
}

// With bit 28 set the value is a native status, looked up without that bit in ntdll's table
// (the system table answering for what ntdll lacks).
TEST(WindowsErrorMessage, NativeStatusIsLookedUpInNtdll) {
  ASSERT_NE(Ntdll(), nullptr);
  struct Case {
    std::uint32_t code;
    std::uint32_t status;
  };
  const Case cases[] = {{0x90000001, 0x80000001},
                        {0xD0000005, 0xC0000005},
                        {0xD0000135, 0xC0000135},
                        {0x90070005, 0x80070005},
                        {0x90004005, 0x80004005}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(MessageOf(c.code),
              TestSupport::TidiedByHand(SystemText(kFromNtdll, Ntdll(), c.status, kSystemDefault)));
  }
}

// Where the status has a text and the value with bit 28 has none, only the lookup of the
// status can give the message.
TEST(WindowsErrorMessage, NativeStatusBitIsCleared) {
  ASSERT_FALSE(SystemText(kFromSystem, nullptr, 0x90070005, kSystemDefault).has_value());
  ASSERT_FALSE(SystemText(kFromNtdll, Ntdll(), 0x90070005, kSystemDefault).has_value());
  ASSERT_TRUE(SystemText(kFromNtdll, Ntdll(), 0x80070005, kSystemDefault).has_value());
  EXPECT_FALSE(MessageOf(0x90070005).empty());
}

TEST(WindowsErrorMessage, SurvivesPackingAndUnpacking) {
  const Error windows = Common::MakeWindowsError(5);
  std::uint32_t length = 0;
  unsigned char* packed = Common::PackError(windows, length);
  ASSERT_NE(packed, nullptr);
  const Error unpacked = Common::UnpackError(packed, length);
  delete[] packed;
  ASSERT_EQ(unpacked.code(), 0xFFF0u);
  EXPECT_NE(unpacked.Record()->kind, windows.Record()->kind);
  EXPECT_EQ(unpacked.Message(), windows.Message());
  EXPECT_FALSE(unpacked.Message().empty());
}

TEST(WindowsErrorMessage, CloneHasTheSameMessage) {
  const Error windows = Common::MakeWindowsError(126);
  const Error clone = Error::FromRecord(windows.Record()->kind->Clone(windows.Record()));
  ASSERT_FALSE(clone.IsEmpty());
  EXPECT_EQ(clone.Message(), windows.Message());
  EXPECT_FALSE(clone.Message().empty());
}

TEST(WindowsErrorText, IsTheWholeSystemText) {
  const std::uint32_t codes[] = {5, 2, 126, 0x80070005, 0x80004005};
  for (const std::uint32_t code : codes) {
    SCOPED_TRACE(code);
    const std::optional<WideString> system = SystemText(kFromSystem, nullptr, code, kUserDefault);
    ASSERT_TRUE(system.has_value());
    EXPECT_EQ(Common::WindowsErrorText(code), *system);
  }
  const WideString text = Common::WindowsErrorText(5);
  ASSERT_GE(text.size(), 1u);
  EXPECT_EQ(text.back(), L'\n');
}

TEST(WindowsErrorText, ZeroAndCodesWithoutText) {
  EXPECT_EQ(Common::WindowsErrorText(0), L"");
  const std::uint32_t withoutText[] = {0xFFFF, 0x8007FFFF};
  for (const std::uint32_t code : withoutText) {
    SCOPED_TRACE(code);
    ASSERT_FALSE(SystemText(kFromSystem, nullptr, code, kUserDefault).has_value());
    EXPECT_EQ(Common::WindowsErrorText(code), L"Unknown Win32 error");
  }
}

// The plain lookup knows nothing of native statuses: bit 28 stays and ntdll is not asked.
TEST(WindowsErrorText, KeepsBit28) {
  ASSERT_FALSE(SystemText(kFromSystem, nullptr, 0x90070005, kUserDefault).has_value());
  EXPECT_EQ(Common::WindowsErrorText(0x90070005), L"Unknown Win32 error");
}

// The lookups' real calls, watched through the test executable's own import table: every
// FormatMessageW call with its arguments and the buffer it handed out, and every LocalFree.
struct FormatCall {
  DWORD flags;
  const void* module;
  DWORD code;
  DWORD language;
  DWORD length;
  HLOCAL buffer;
};

struct SystemCalls {
  std::vector<FormatCall> formats;
  std::vector<HLOCAL> freed;
};

SystemCalls recorded;
decltype(&FormatMessageW) realFormatMessage = nullptr;
decltype(&LocalFree) realLocalFree = nullptr;

DWORD WINAPI RecordFormatMessage(DWORD flags, LPCVOID module, DWORD code, DWORD language,
                                 LPWSTR buffer, DWORD size, va_list* arguments) {
  const DWORD length = realFormatMessage(flags, module, code, language, buffer, size, arguments);
  const bool allocated = length != 0 && (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0;
  recorded.formats.push_back({flags, module, code, language, length,
                              allocated ? *reinterpret_cast<HLOCAL*>(buffer) : nullptr});
  return length;
}

HLOCAL WINAPI RecordLocalFree(HLOCAL memory) {
  recorded.freed.push_back(memory);
  return realLocalFree(memory);
}

SystemCalls CallsOf(const std::function<void()>& run) {
  recorded = SystemCalls();
  {
    TestSupport::ImportPatch format("KERNEL32.dll", "FormatMessageW",
                                    reinterpret_cast<void*>(&RecordFormatMessage));
    TestSupport::ImportPatch release("KERNEL32.dll", "LocalFree",
                                     reinterpret_cast<void*>(&RecordLocalFree));
    realFormatMessage = reinterpret_cast<decltype(&FormatMessageW)>(format.Original());
    realLocalFree = reinterpret_cast<decltype(&LocalFree)>(release.Original());
    if (realFormatMessage && realLocalFree) run();
  }
  return recorded;
}

// Each lookup asks the system once, with its own flags, module and language, and gives every
// buffer it received back with LocalFree. This is also what shows the native status going to
// ntdll, whose table under Wine is empty.
TEST(SystemTextCalls, OneLookupPerTextAndEveryBufferFreed) {
  constexpr DWORD kFromModule = kFromNtdll;
  struct Case {
    const char* what;
    std::function<void()> run;
    DWORD flags;
    HMODULE module;
    DWORD code;
    DWORD language;
  };
  // clang-format off
  const Case cases[] = {
      {"message of a Windows code", [] { MessageOf(0x80070005); }, kFromSystem, nullptr,
       0x80070005, kSystemDefault},
      {"message of a native status", [] { MessageOf(0x90000001); }, kFromModule, Ntdll(),
       0x80000001, kSystemDefault},
      {"message of a status with a system text", [] { MessageOf(0x90070005); }, kFromModule,
       Ntdll(), 0x80070005, kSystemDefault},
      {"message of a code without text", [] { MessageOf(0x8007FFFF); }, kFromSystem, nullptr,
       0x8007FFFF, kSystemDefault},
      {"plain text", [] { Common::WindowsErrorText(5); }, kFromSystem, nullptr, 5, kUserDefault},
      {"plain text keeps bit 28", [] { Common::WindowsErrorText(0x90000001); }, kFromSystem,
       nullptr, 0x90000001, kUserDefault},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SystemCalls calls = CallsOf(c.run);
    ASSERT_EQ(calls.formats.size(), 1u);
    const FormatCall& call = calls.formats[0];
    EXPECT_EQ(call.flags, c.flags);
    EXPECT_EQ(call.module, c.module);
    EXPECT_EQ(call.code, c.code);
    EXPECT_EQ(call.language, c.language);
    const std::vector<HLOCAL> expectedFreed =
        call.buffer ? std::vector<HLOCAL>{call.buffer} : std::vector<HLOCAL>{};
    EXPECT_EQ(calls.freed, expectedFreed);
  }
  EXPECT_TRUE(CallsOf([] { Common::WindowsErrorText(0); }).formats.empty());
}

}  // namespace
