#pragma once
// trace-host's command line, its help text and its exit codes.

#include <cstdint>
#include <string>
#include <vector>

namespace TraceHost {

enum ExitCode : int {
  kExitSuccess = 0,
  kExitTraceFailed = 1,    // an exception left a trace call
  kExitUsage = 2,          // the command line was refused
  kExitBadScript = 3,      // the script could not be read, or a line of it is bad
  kExitCannotLoad = 4,     // the library could not be loaded
  kExitMissingExport = 5,  // the library lacks one of the entry points
};

struct Options {
  enum class Action { Run, Help, Version };
  Action action = Action::Run;
  std::string library;  // UTF-8; empty: hollin.dll beside trace-host.exe
  std::string script;   // UTF-8 file name, "-" for standard input; empty: the demo
  bool json = false;
  std::uint32_t threads = 1;
  std::uint32_t repeat = 1;
};

constexpr std::uint32_t kMaxThreads = 64;

// Reads the arguments after the program's name. On a refusal returns false with what was
// wrong, for a line "trace-host: <problem>".
bool ParseOptions(const std::vector<std::string>& arguments, Options& options,
                  std::string& problem);

std::string HelpText();

}  // namespace TraceHost
