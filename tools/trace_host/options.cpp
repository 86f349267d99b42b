#include "options.h"

#include <charconv>

namespace TraceHost {
namespace {

bool Count(const std::string& text, std::uint32_t most, std::uint32_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 1 && value <= most;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& arguments, Options& options,
                  std::string& problem) {
  options = Options{};
  bool countsGiven = false;
  bool scriptGiven = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument == "-" || argument.compare(0, 1, "-") != 0) {
      if (scriptGiven) {
        problem = "one script at most, but \"" + argument + "\" follows \"" + options.script + "\"";
        return false;
      }
      options.script = argument;
      scriptGiven = true;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      options.action = Options::Action::Help;
      return true;
    }
    if (argument == "--version") {
      options.action = Options::Action::Version;
      return true;
    }
    if (argument == "--json") {
      options.json = true;
      continue;
    }
    // Options with a value: "--name value" or "--name=value".
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    if (name != "--library" && name != "--threads" && name != "--repeat") {
      problem = "unknown option \"" + argument + "\" (see --help)";
      return false;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      problem = name + " needs a value";
      return false;
    }
    if (name == "--library") {
      if (value.empty()) {
        problem = "--library needs a file name";
        return false;
      }
      options.library = value;
    } else if (name == "--threads") {
      if (!Count(value, kMaxThreads, options.threads)) {
        problem = "--threads takes a whole number from 1 to " + std::to_string(kMaxThreads) +
                  ", not \"" + value + "\"";
        return false;
      }
      countsGiven = true;
    } else {
      if (!Count(value, UINT32_MAX, options.repeat)) {
        problem = "--repeat takes a whole number from 1 to 4294967295, not \"" + value + "\"";
        return false;
      }
      countsGiven = true;
    }
  }
  if (countsGiven && !scriptGiven) {
    problem = "--threads and --repeat run a script; none was given";
    return false;
  }
  return true;
}

std::string HelpText() {
  return R"(usage: trace-host [options] [script]

Loads hollin.dll, registers for its trace callbacks, installs an event handler and prints every
event that the library delivers. Without a script it runs a demonstration: traces queued before
the handler exists, then messages, formatted messages and errors from two threads.

  script            a file of trace calls, one JSON object per line; "-" reads standard input
  --library PATH    the library to load (default: hollin.dll beside trace-host.exe)
  --threads N       run the script on N threads at once, 1 to 64 (default 1)
  --repeat N        each thread runs the script N times (default 1)
  --json            one JSON object per event instead of readable lines
  --help            this text
  --version         the version of the SDK that trace-host belongs to

Script: one trace call per line, each a JSON object in UTF-8 (the last two are wrapped here);
blank lines and lines starting with # are skipped.
  {"call":"message","level":3,"module":1,"code":101,"text":"copying"}
  {"call":"formatted","level":2,"module":1,"code":201,"text":"copy step",
   "parameters":[{"name":"path","kind":"wide","value":"C:\\data\\a.txt"},
                 {"name":"size","kind":"uint64","value":42}]}
  {"call":"error","level":4,"error":{"code":327698,"message":"disk full","lineTag":7,
   "parameters":[{"name":"drive","narrow":"D:"},{"name":"free","number":0}],
   "reason":{"code":112,"message":"not enough space"}}}
  "text" is required; "level" defaults to 3, "module" and "code" to 0 (unsigned 32-bit).
  formatted: a parameter's "kind" is int32, uint32, float, double, wide, int64, uint64,
  narrow, boolean or a number; a wide or narrow "value" may be null, a "name" too; names and
  narrow texts hold characters up to U+00FF. "parameters": null passes a null pointer;
  "count" (default: the number of parameters) may be smaller, or negative.
  error: "code" is required; "error": null passes the empty handle; each "reason" is the next
  record of the chain; an error parameter holds exactly one of "narrow", "wide" and "number".
  A bad line stops trace-host before it loads the library, with the line's number and why.

Output: events go to standard output in UTF-8 with LF line ends, every field of the record,
packedData decoded, and the thread that the handler ran on: a block of lines per event, or with
--json one object per line. The demonstration's narration lines start with "=="; beside JSON
lines they go to standard error. Problems go to standard error as "trace-host: ..." lines.

Examples:
  trace-host                                   the demonstration
  trace-host --json calls.jsonl                a script, events as JSON lines
  trace-host --threads 4 --repeat 100 calls.jsonl
  echo {"call":"message","text":"hello"} | trace-host -

Exit codes:
  0  every call ran
  1  a trace call failed: an exception (such as a lack of memory) reached trace-host
  2  the command line was refused
  3  the script could not be read, or a line of it is bad (its number and why)
  4  the library could not be loaded (the Windows error and its text)
  5  the library lacks an entry point (its name)
)";
}

}  // namespace TraceHost
