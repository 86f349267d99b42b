#pragma once
// The system's own texts for Windows error codes: the message of the Windows-error kind (code
// 0xFFF0) and the plain lookup that the long error text falls back on. One implementation per
// platform; natively there is no system message table, so no code has a system text there.

#include <algorithm>
#include <cstdint>

#include "core/text.h"
#include "errors/error.h"

namespace Common {

// The Windows-error kind's message operation: the system's text for the record's "code" value
// in the system default language, tidied by TrimSystemMessage; empty when the system has none.
// A value with bit 28 set carries a native status, looked up without that bit in ntdll's table.
void WindowsErrorMessage(const ErrorRecord* record, WideString& out);

// Appends nothing for 0; otherwise the whole text in the user's default language, line breaks
// included, or "Unknown Win32 error" when the system has none. Native statuses are not told
// apart.
void AppendWindowsErrorText(std::uint32_t code, WideString& out);
// The same text on its own.
inline WideString WindowsErrorText(std::uint32_t code) {
  WideString text;
  AppendWindowsErrorText(code, text);
  return text;
}

// Message table entries end in CR LF and one-line ones in a full stop, which read badly inside a
// longer text: removes every CR, then one trailing LF, then a final full stop when no LF is left.
// A message of several lines keeps its full stop.
inline void TrimSystemMessage(WideString& text) {
  constexpr WideChar kCarriageReturn = 0x000D;
  constexpr WideChar kLineFeed = 0x000A;
  constexpr WideChar kFullStop = 0x002E;

  text.erase(std::remove(text.begin(), text.end(), kCarriageReturn), text.end());
  if (!text.empty() && text.back() == kLineFeed) text.pop_back();
  if (!text.empty() && text.back() == kFullStop && text.find(kLineFeed) == WideString::npos) {
    text.pop_back();
  }
}

}  // namespace Common
