#pragma once
// Windows: the only place that includes <windows.h>, so every translation unit sees the same
// settings.

#if !defined(_WIN32)
#error "core/win32_win.h belongs to the Windows build only"
#endif

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>

// winuser.h maps GetMessage to GetMessageW; the library's own names (the error kinds' message
// operation among them) keep their spelling, and nothing here calls the window-message function.
#undef GetMessage
