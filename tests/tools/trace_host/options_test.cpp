// trace-host's command line: what it accepts and how it refuses the rest.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options.h"

namespace {

using TraceHost::Options;

// Options with a value take it as the next argument or after an equals sign. `--` ends the
// options, so a following `--json` names the script, and a lone `-` is a script name too. `--help`
// wins over what follows it: the unknown `--bogus` is not refused.
TEST(TraceHostOptions, Accepted) {
  struct Case {
    std::vector<std::string> arguments;
    Options::Action action;
    // Empty when the command line names no library; the same holds for the script.
    std::string library;
    std::string script;
    bool json;
    std::uint32_t threads;
    // 4294967295 is the largest value this field can hold.
    std::uint32_t repeat;
  };
  // clang-format off
  const Case cases[] = {
      {{}, Options::Action::Run, "", "", false, 1, 1},
      {{"--json"}, Options::Action::Run, "", "", true, 1, 1},
      {{"calls.jsonl"}, Options::Action::Run, "", "calls.jsonl", false, 1, 1},
      {{"-"}, Options::Action::Run, "", "-", false, 1, 1},
      {{"--threads", "64", "--repeat=4294967295", "s"}, Options::Action::Run, "", "s", false, 64, 4294967295u},
      {{"--threads=3", "-", "--repeat", "2"}, Options::Action::Run, "", "-", false, 3, 2},
      {{"--library", "C:\\x\\hollin.dll", "--json", "s"}, Options::Action::Run, "C:\\x\\hollin.dll", "s", true, 1, 1},
      {{"--library=a b.dll"}, Options::Action::Run, "a b.dll", "", false, 1, 1},
      {{"--", "--json"}, Options::Action::Run, "", "--json", false, 1, 1},
      {{"--help", "--bogus"}, Options::Action::Help, "", "", false, 1, 1},
      {{"-h"}, Options::Action::Help, "", "", false, 1, 1},
      {{"--version"}, Options::Action::Version, "", "", false, 1, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    // Fresh for each case, so fields that the arguments do not mention show their defaults: no
    // JSON, one thread, one repeat.
    Options options;
    std::string problem;
    // An assert, because the fields of a refused command line say nothing; it also ends the
    // remaining cases.
    ASSERT_TRUE(TraceHost::ParseOptions(c.arguments, options, problem)) << problem;
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.library, c.library);
    EXPECT_EQ(options.script, c.script);
    EXPECT_EQ(options.json, c.json);
    EXPECT_EQ(options.threads, c.threads);
    EXPECT_EQ(options.repeat, c.repeat);
  }
}

// The numeric cases mostly name a script `s`, so that the number is what gets refused. The last
// case turns this round: 2 is a valid thread count, but there is no script to run. Values on both
// sides of the ranges are tried, such as 0 and 65 for a range of 1 to 64.
TEST(TraceHostOptions, RefusedWithTheProblem) {
  struct Case {
    std::vector<std::string> arguments;
    const char* problem;
  };
  // clang-format off
  const Case cases[] = {
      {{"--jsn"}, "unknown option \"--jsn\" (see --help)"},
      {{"-j"}, "unknown option \"-j\" (see --help)"},
      {{"--json=1"}, "unknown option \"--json=1\" (see --help)"},
      {{"a", "b"}, "one script at most, but \"b\" follows \"a\""},
      {{"--threads"}, "--threads needs a value"},
      {{"--library="}, "--library needs a file name"},
      {{"--threads", "0", "s"}, "--threads takes a whole number from 1 to 64, not \"0\""},
      {{"--threads", "65", "s"}, "--threads takes a whole number from 1 to 64, not \"65\""},
      {{"--threads=2x", "s"}, "--threads takes a whole number from 1 to 64, not \"2x\""},
      {{"--repeat", "-1", "s"}, "--repeat takes a whole number from 1 to 4294967295, not \"-1\""},
      {{"--repeat", "4294967296", "s"}, "--repeat takes a whole number from 1 to 4294967295, not \"4294967296\""},
      {{"--threads", "2"}, "--threads and --repeat run a script; none was given"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    Options options;
    std::string problem;
    EXPECT_FALSE(TraceHost::ParseOptions(c.arguments, options, problem));
    // Holds the full message, including the refused argument as it was typed.
    EXPECT_EQ(problem, c.problem);
  }
}

}  // namespace
