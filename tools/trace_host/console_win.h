#pragma once
// Windows: trace-host's standard streams and files (Windows: console_win.cpp).

#include <cstdint>
#include <string>

namespace TraceHost {

// UTF-8 text to standard output or standard error, bytes unchanged (no CR is added). A console
// is given the text as UTF-16, because it would read the bytes in its own code page.
void WriteOutput(const std::string& utf8);
void WriteError(const std::string& utf8);

// The whole of a file, or of standard input for "-". On failure returns false with the Windows
// error in `error`.
bool ReadAll(const std::string& utf8Path, std::string& bytes, std::uint32_t& error);

// "126: The specified module could not be found." (the system's text, without its line end).
std::string WindowsErrorText(std::uint32_t error);

}  // namespace TraceHost
