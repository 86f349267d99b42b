#pragma once
// Windows: trace-host's one include of <windows.h>, with the settings that keep it small and its
// min and max macros away from the standard library.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>
