// Windows: the running program's own path, cut after its last backslash.

#include "support/program_folder_win.h"

#include <gtest/gtest.h>

#include "core/win32_win.h"

namespace TestSupport {

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  EXPECT_TRUE(length > 0 && length < MAX_PATH * 4) << "GetModuleFileNameW: " << ::GetLastError();
  const std::wstring program(path, length);
  return program.substr(0, program.find_last_of(L"\\/") + 1);
}

}  // namespace TestSupport
