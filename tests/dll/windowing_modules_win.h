#pragma once
// Windows: the windowing modules that loading hollin.dll leaves out of the process, and how the
// load probe reports them in its exit code.

#include "core/win32_win.h"

namespace PluginTest {

constexpr const wchar_t* kWindowingModules[] = {L"user32.dll", L"gdi32.dll", L"comdlg32.dll",
                                                L"shell32.dll"};

// The probe's exit code: bit i is set when kWindowingModules[i] is mapped after the load, and
// one of these when there was nothing to observe.
constexpr DWORD kProbeLoadFailed = 0x100;
constexpr DWORD kProbeMappedBeforeLoad = 0x200;  // then the probe itself brought one in

}  // namespace PluginTest
