// Windows: trace-host's standard streams, files and system error texts.

#include "console_win.h"

#include "utf.h"
#include "windows_api_win.h"

namespace TraceHost {
namespace {

void Write(DWORD stream, const std::string& bytes) {
  const HANDLE handle = GetStdHandle(stream);
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    const Hollin::WideString text = WideFromUtf8(bytes);
    DWORD written = 0;
    WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  for (std::size_t at = 0; at < bytes.size();) {
    DWORD written = 0;
    const DWORD chunk =
        static_cast<DWORD>(bytes.size() - at < (1u << 30) ? bytes.size() - at : 1u << 30);
    if (!WriteFile(handle, bytes.data() + at, chunk, &written, nullptr) || written == 0) return;
    at += written;
  }
}

}  // namespace

void WriteOutput(const std::string& utf8) { Write(STD_OUTPUT_HANDLE, utf8); }
void WriteError(const std::string& utf8) { Write(STD_ERROR_HANDLE, utf8); }

bool ReadAll(const std::string& utf8Path, std::string& bytes, std::uint32_t& error) {
  const bool standardInput = utf8Path == "-";
  const HANDLE file =
      standardInput ? GetStdHandle(STD_INPUT_HANDLE)
                    : CreateFileW(WideFromUtf8(utf8Path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE || file == nullptr) {
    error = file == nullptr ? ERROR_INVALID_HANDLE : GetLastError();
    return false;
  }
  bytes.clear();
  char buffer[65536];
  DWORD got = 0;
  bool ok = true;
  for (;;) {
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      error = GetLastError();
      ok = error == ERROR_BROKEN_PIPE;  // the writing end of a pipe has closed: the end of input
      break;
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  if (!standardInput) CloseHandle(file);
  return ok;
}

std::string WindowsErrorText(std::uint32_t error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  Hollin::WideString message(text ? text : L"", length);
  LocalFree(text);
  while (!message.empty() &&
         (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
    message.pop_back();
  }
  return std::to_string(error) + ": " +
         (message.empty() ? "no text for this error" : ToUtf8(message));
}

}  // namespace TraceHost
