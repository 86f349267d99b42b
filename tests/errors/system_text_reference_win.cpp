/*
 * Asks FormatMessageW directly for a code's text and shapes the answer into the two forms that
 * tests expect: a trimmed message in the system default language, and an untrimmed text in the
 * user default language with a fixed fallback.
 */
#include "errors/system_text_reference.h"
#include "errors/system_text_reference_win.h"

#include "errors/system_error_text.h"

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

Common::WideString ExpectedWindowsErrorMessage(std::uint32_t code) {
  Common::WideString text =
      SystemText(kFromSystem, nullptr, code, kSystemDefaultLanguage).value_or(Common::WideString());
  Common::TrimSystemMessage(text);
  return text;
}

Common::WideString ExpectedWindowsErrorText(std::uint32_t code) {
  // Windows has a success text for code 0, so the lookup must be skipped to give an empty result.
  if (code == 0) return Common::WideString();
  return SystemText(kFromSystem, nullptr, code, kUserDefaultLanguage)
      .value_or(L"Unknown Win32 error");
}

}  // namespace TestSupport
