#pragma once
// Windows: direct FormatMessageW lookups, for tests that compare against the machine's own texts.

#include <cstdint>
#include <optional>

#include "core/text.h"
#include "core/win32_win.h"

namespace TestSupport {

constexpr DWORD kFromSystem =
    FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM;
constexpr DWORD kFromSystemAndModule = kFromSystem | FORMAT_MESSAGE_FROM_HMODULE;
constexpr DWORD kSystemDefaultLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT);
constexpr DWORD kUserDefaultLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);

// The text exactly as FormatMessageW returns it (as many characters as it reports), or nothing
// when it has none. `flags` must include FORMAT_MESSAGE_ALLOCATE_BUFFER.
std::optional<Common::WideString> SystemText(DWORD flags, HMODULE module, std::uint32_t code,
                                             DWORD language);

// A system text tidied by hand, as the message of an error shows it: each CR LF becomes LF and
// the last one goes; a text of one line also loses its final full stop. Nothing: empty.
Common::WideString TidiedByHand(const std::optional<Common::WideString>& text);

}  // namespace TestSupport
