// Windows: starting trace-host.exe with redirected streams.

#include "tool_process_win.h"

#include <gtest/gtest.h>

#include "core/win32_win.h"
#include "support/program_folder_win.h"

namespace TraceHostTest {
namespace {

// Starts trace-host.exe as a child process whose three standard streams are temporary files, and
// hands back its exit code and the bytes it wrote. RunTraceHost fills one TemporaryFile with the
// input, opens all three through Inheritable, waits for the child to end and reads the output
// files before their objects go out of scope and delete them. With files in place of pipes the
// child can write at length while the parent only waits. Failures of the file and process calls
// are mostly recorded as gtest expectations, so a test goes on to its own checks.
std::wstring NewTemporaryPath() {
  wchar_t folder[MAX_PATH + 1];
  wchar_t path[MAX_PATH + 1];
  EXPECT_NE(GetTempPathW(MAX_PATH + 1, folder), 0u);
  // The 0 lets the system pick an unused name and create the empty file at once, which is why the
  // later opens can demand an existing file.
  EXPECT_NE(GetTempFileNameW(folder, L"thd", 0, path), 0u);
  return path;
}

void WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE)
      << "cannot write " << Utf8(path) << ": error " << GetLastError();
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  EXPECT_EQ(written, bytes.size());
  CloseHandle(file);
}

std::string ReadWholeFile(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE)
      << "cannot read " << Utf8(path) << ": error " << GetLastError();
  // ASSERT_NE cannot stand in a function that returns a value, so the check above is followed by a
  // return of its own.
  if (file == INVALID_HANDLE_VALUE) return "";
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

HANDLE Inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
  // TRUE makes the handle inheritable; the child gets it only because CreateProcessW is also told
  // to inherit.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE) << Utf8(path) << ": error " << GetLastError();
  return file;
}

}  // namespace

std::string Utf8(const std::wstring& text) {
  // The length is passed explicitly, so no terminating null is counted; an empty text gives size 0
  // and an empty result.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size,
                      nullptr, nullptr);
  return bytes;
}

TemporaryFile::TemporaryFile(const std::string& bytes) : path_(NewTemporaryPath()) {
  WriteWholeFile(path_, bytes);
}

TemporaryFile::~TemporaryFile() { DeleteFileW(path_.c_str()); }

ToolRun RunTraceHost(const std::wstring& arguments, const std::string& input) {
  const TemporaryFile in(input);
  const TemporaryFile out("");
  const TemporaryFile err("");
  const std::wstring executable = TestSupport::ProgramFolder() + L"trace-host.exe";
  // The quotes keep a path with spaces in one piece. The arguments are appended as they are, so
  // callers quote their own paths.
  std::wstring commandLine = L"\"" + executable + L"\" " + arguments;

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = Inheritable(in.path(), GENERIC_READ, OPEN_EXISTING);
  startup.hStdOutput = Inheritable(out.path(), GENERIC_WRITE, TRUNCATE_EXISTING);
  startup.hStdError = Inheritable(err.path(), GENERIC_WRITE, TRUNCATE_EXISTING);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the mutable string.
  const BOOL started = CreateProcessW(executable.c_str(), &commandLine[0], nullptr, nullptr, TRUE,
                                      0, nullptr, nullptr, &startup, &process);
  // Saved before the CloseHandle calls, which may change the last error.
  const DWORD startError = GetLastError();
  CloseHandle(startup.hStdInput);
  CloseHandle(startup.hStdOutput);
  CloseHandle(startup.hStdError);
  ToolRun run;
  run.exitCode = ~0u;
  EXPECT_TRUE(started) << "cannot start " << Utf8(executable) << ": error " << startError;
  if (!started) return run;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = ~0u;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  run.exitCode = exitCode;
  run.out = ReadWholeFile(out.path());
  run.err = ReadWholeFile(err.path());
  return run;
}

std::string SystemErrorText(std::uint32_t error) {
  wchar_t text[1024];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text, 1024, nullptr);
  // System messages end in a line break, which would spoil comparisons with one-line output.
  while (length > 0 &&
         (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' '))
    --length;
  EXPECT_GT(length, 0u) << "the system has no text for error " << error;
  return std::to_string(error) + ": " + Utf8(std::wstring(text, length));
}

}  // namespace TraceHostTest
