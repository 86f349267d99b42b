#pragma once
// Windows: a text with its %VARIABLE% references expanded as the registry's expandable values are.

#include <string>

#include "core/win32_win.h"

namespace TestSupport {

inline std::wstring Expanded(const wchar_t* text) {
  wchar_t buffer[512] = {};
  ::ExpandEnvironmentStringsW(text, buffer, 512);
  return buffer;
}

}  // namespace TestSupport
