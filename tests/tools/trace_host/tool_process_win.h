#pragma once
// Windows: trace-host.exe run as a child process, its standard streams in files of the test's own.

#include <cstdint>
#include <string>

namespace TraceHostTest {

struct ToolRun {
  std::uint32_t exitCode = 0;
  std::string out;  // the bytes of standard output
  std::string err;  // the bytes of standard error
};

// Runs trace-host.exe (beside the test) with `arguments` after its name and `input` as its
// standard input. A process that cannot be started is a test failure.
ToolRun RunTraceHost(const std::wstring& arguments, const std::string& input = "");

// A file that holds `bytes` while the object lives, in the temporary folder.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& bytes);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

// "126: The specified module could not be found." as the system words it.
std::string SystemErrorText(std::uint32_t error);

// UTF-16 to UTF-8 through the system.
std::string Utf8(const std::wstring& text);

}  // namespace TraceHostTest
