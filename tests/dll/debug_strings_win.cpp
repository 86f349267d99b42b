// Windows: the debug strings caught through a vectored exception handler.
#include "debug_strings_win.h"

#include <cstring>

namespace PluginTest {

// The 1 puts Catch ahead of the vectored handlers already registered. The list is shared, so
// making another object also empties what an earlier one caught.
DebugStrings::DebugStrings() : handler_(AddVectoredExceptionHandler(1, &Catch)) { Lines().clear(); }

DebugStrings::~DebugStrings() { RemoveVectoredExceptionHandler(handler_); }

// Static because Catch, a plain system callback, gets no object to store into.
std::vector<std::wstring>& DebugStrings::Lines() {
  static std::vector<std::wstring> lines;
  return lines;
}

std::vector<std::wstring> DebugStrings::LibraryLines() {
  std::vector<std::wstring> ours;
  for (const std::wstring& line : Lines())
    if (line.rfind(L"hollin: ", 0) == 0) ours.push_back(line);
  return ours;
}

LONG CALLBACK DebugStrings::Catch(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
  // Stays set for the rest of the process: the narrow exception that follows an unhandled wide one
  // would otherwise add the same string twice.
  static bool wide = false;
  if (record.ExceptionCode == 0x4001000A && record.NumberParameters >= 2) {  // wide
    wide = true;
    Lines().emplace_back(reinterpret_cast<const wchar_t*>(record.ExceptionInformation[1]));
  } else if (record.ExceptionCode == DBG_PRINTEXCEPTION_C && record.NumberParameters >= 2 &&
             !wide) {
    const char* text = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
    // Widens byte by byte without a code page, which keeps ASCII text intact.
    Lines().emplace_back(text, text + std::strlen(text));
  }
  // Only observes: the search goes on to the handler inside OutputDebugString, which lets the call
  // return.
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace PluginTest
