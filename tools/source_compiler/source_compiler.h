#pragma once
// What the build-time tools share: each compiles one hand-edited UTF-8 text source, line by
// line, into one artefact of the archive, and stops at the first bad line with
// "<source>:<line>: error: <message>", writing nothing.

#include <cstddef>
#include <string>
#include <vector>

namespace SourceCompiler {

struct SourceError {
  std::size_t line = 0;  // 1-based; 0 when the fault is not on one line
  std::string message;
};

// Calls `parseLine(line, number)` for each line of `source`, numbered from 1, without its line
// end (LF or CR LF) and after a leading byte-order mark. A line holding a NUL byte is an error
// of its own. Stops at the first line that fails, whose parser has described it in `error`.
template <typename ParseLine>
bool ForEachSourceLine(const std::string& source, SourceError& error, ParseLine&& parseLine);

// `text` without the spaces and tabs at either end.
std::string Trimmed(const std::string& text);

// Turns the whole source into the artefact's bytes, or describes the fault in `error`.
using Compile = bool (*)(const std::string& source, std::vector<unsigned char>& artefact,
                         SourceError& error);

// The whole tool: `<tool> <source> <artefact>`. Returns the exit code: 0 when the artefact was
// written, 1 for a bad source or a file that cannot be read or written, 2 for a wrong command
// line. A failed write leaves no artefact behind.
int Run(int argc, char** argv, const char* usage, Compile compile);

template <typename ParseLine>
bool ForEachSourceLine(const std::string& source, SourceError& error, ParseLine&& parseLine) {
  static const std::string kByteOrderMark = "\xEF\xBB\xBF";
  std::size_t begin =
      source.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;
  for (std::size_t number = 1; begin < source.size(); ++number) {
    std::size_t end = source.find('\n', begin);
    if (end == std::string::npos) end = source.size();
    std::string line = source.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\0') != std::string::npos) {
      error.line = number;
      error.message = "line holds a NUL byte";
      return false;
    }
    if (!parseLine(line, number)) return false;
    begin = end + 1;
  }
  return true;
}

}  // namespace SourceCompiler
