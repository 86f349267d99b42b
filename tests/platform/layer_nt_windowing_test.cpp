// The operation table's functions from the windowing modules are bound on first call: the process
// holds none of those modules until one of their slots is called, and each call then reaches the
// real function.

#include "platform/layer_nt_win.h"

#include <cderr.h>  // after <windows.h>, which the table's header includes

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "core/exported_function_win.h"
#include "core/scoped_handle_win.h"

namespace {

using Windows::LayerNT;

// Another function of a module that a slot has mapped; the test itself imports none of them.
template <typename Function>
Function ExportOfMapped(const wchar_t* module, const char* name) {
  return Windows::ExportedFunction<Function>(GetModuleHandleW(module), name);
}

struct WindowingSlot {
  const wchar_t* module;
  const char* slot;
  void (*callAndCheck)(LayerNT& layer);
};

// clang-format off
const WindowingSlot kSlots[] = {
    {L"user32.dll", "RegisterClipboardFormatW",
     [](LayerNT& layer) {
       const UINT format = layer.RegisterClipboardFormatW(L"hollin.LayerNT.windowing");
       EXPECT_GE(format, 0xC000u) << "registered formats are numbered from 0xC000";
       wchar_t name[64];
       std::fill(std::begin(name), std::end(name), L'#');
       EXPECT_EQ(layer.GetClipboardFormatNameW(format, name, 64), 24);
       EXPECT_STREQ(name, L"hollin.LayerNT.windowing");
     }},
    {L"gdi32.dll", "CreateFontIndirectW",
     [](LayerNT& layer) {
       LOGFONTW description{};
       description.lfHeight = 12;
       const HFONT font = layer.CreateFontIndirectW(&description);
       ASSERT_NE(font, nullptr);
       const auto deleteObject = ExportOfMapped<decltype(&::DeleteObject)>(L"gdi32.dll", "DeleteObject");
       ASSERT_NE(deleteObject, nullptr);
       EXPECT_TRUE(deleteObject(font)) << "the slot returned a real font";
     }},
    {L"comdlg32.dll", "GetOpenFileNameW",
     [](LayerNT& layer) {
       // A record of size 0 is refused before any window opens.
       OPENFILENAMEW request{};
       EXPECT_FALSE(layer.GetOpenFileNameW(&request));
       const auto extendedError =
           ExportOfMapped<decltype(&::CommDlgExtendedError)>(L"comdlg32.dll", "CommDlgExtendedError");
       ASSERT_NE(extendedError, nullptr);
       EXPECT_EQ(extendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
     }},
    {L"shell32.dll", "ShellExecuteExW",
     [](LayerNT& layer) {
       SHELLEXECUTEINFOW execute{};
       execute.cbSize = sizeof execute;
       execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
       execute.lpFile = L"cmd.exe";
       execute.lpParameters = L"/c exit 7";
       execute.nShow = SW_HIDE;
       ASSERT_TRUE(layer.ShellExecuteExW(&execute)) << GetLastError();
       const Windows::ScopedKernelObject process(execute.hProcess);
       ASSERT_TRUE(process.IsValid());
       EXPECT_EQ(WaitForSingleObject(process.Get(), 60000), WAIT_OBJECT_0);
       DWORD exitCode = 0;
       EXPECT_TRUE(GetExitCodeProcess(process.Get(), &exitCode));
       EXPECT_EQ(exitCode, 7u);
     }},
};
// clang-format on

TEST(LayerNTWindowing, ModulesAreMappedByTheFirstCallOfTheirSlots) {
  for (const WindowingSlot& row : kSlots) {
    ASSERT_EQ(GetModuleHandleW(row.module), nullptr)
        << row.module << " mapped before any slot was called";
  }
  LayerNT layer;
  for (const WindowingSlot& row : kSlots) {
    SCOPED_TRACE(row.slot);
    row.callAndCheck(layer);
    EXPECT_NE(GetModuleHandleW(row.module), nullptr);
  }
}

}  // namespace
