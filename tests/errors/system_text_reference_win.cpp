// Windows: the system's own message texts through FormatMessageW, to compare with.

#include "errors/system_text_reference_win.h"
#include "errors/system_text_reference.h"

#include <cstddef>

namespace TestSupport {

std::optional<Common::WideString> SystemText(DWORD flags, HMODULE module, std::uint32_t code,
                                             DWORD language) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address here,
  // which is why the call gets the pointer's own address, cast, and a minimum size of 0.
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(flags, module, code, language,
                                      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // A length of 0 means the call failed and handed out no buffer, so there is nothing to free on
  // this path.
  if (length == 0) return std::nullopt;
  Common::WideString text(buffer, length);
  LocalFree(buffer);
  return text;
}

Common::WideString TidiedByHand(const std::optional<Common::WideString>& text) {
  if (!text.has_value()) return Common::WideString();
  Common::WideString lines;
  for (std::size_t at = 0; at < text->size(); ++at) {
    const bool lineEnd = (*text)[at] == L'\r' && at + 1 < text->size() && (*text)[at + 1] == L'\n';
    if (!lineEnd) lines += (*text)[at];
  }
  if (!lines.empty() && lines.back() == L'\n') lines.pop_back();
  if (lines.find(L'\n') == Common::WideString::npos && !lines.empty() && lines.back() == L'.') {
    lines.pop_back();
  }
  return lines;
}

Common::WideString ExpectedWindowsErrorMessage(std::uint32_t code) {
  return TidiedByHand(SystemText(kFromSystem, nullptr, code, kSystemDefaultLanguage));
}

Common::WideString ExpectedWindowsErrorText(std::uint32_t code) {
  // Windows has a success text for code 0, so the lookup must be skipped to give an empty result.
  if (code == 0) return Common::WideString();
  return SystemText(kFromSystem, nullptr, code, kUserDefaultLanguage)
      .value_or(L"Unknown Win32 error");
}

}  // namespace TestSupport
