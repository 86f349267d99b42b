#pragma once
// Windows: the debug strings that this process writes while a DebugStrings lives, caught as the
// exception that OutputDebugString raises for a debugger: the wide form where the system raises
// one (Windows), else the narrow one (Wine turns a wide string into a narrow one first).

#include <string>
#include <vector>

#include "core/win32_win.h"

namespace PluginTest {

class DebugStrings {
 public:
  DebugStrings();
  ~DebugStrings();
  DebugStrings(const DebugStrings&) = delete;
  DebugStrings& operator=(const DebugStrings&) = delete;

  // Every string caught since the object was made.
  static std::vector<std::wstring>& Lines();
  // Those that hollin.dll wrote, starting "hollin: ".
  static std::vector<std::wstring> LibraryLines();

 private:
  static LONG CALLBACK Catch(EXCEPTION_POINTERS* pointers);

  PVOID handler_;
};

}  // namespace PluginTest
