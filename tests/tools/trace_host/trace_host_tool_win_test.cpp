// Windows: trace-host.exe through the real hollin.dll: a script of each kind of call, many threads,
// both output forms, the demonstration, and every refusal with its exit code and its words.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "event_text.h"
#include "hollin/host.h"
#include "json_value.h"
#include "support/program_folder_win.h"
#include "tool_process_win.h"
#include "utf.h"

namespace {

using TraceHost::JsonValue;
using TraceHostTest::RunTraceHost;
using TraceHostTest::TemporaryFile;
using TraceHostTest::ToolRun;
using TraceHostTest::Utf8;

// Tests trace-host.exe from outside: each test starts it as a child process and checks its exit
// code, standard output and standard error. Tests of what an event holds go through RunScript,
// which writes the script to a temporary file, runs it with --json and gets the parsed lines from
// Events; Member, Number and Text then pick values out of them. Tests of the text form, the help
// and the refusals call RunTraceHost themselves, because there the exact words and the choice of
// stream matter. Each run is a new process, so no library state passes from one run to the next.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    // A last line without a line break still counts, while a final line break adds no empty line:
    // "a\n\nb\n" gives "a", "" and "b".
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Every line of standard output as a JSON object.
std::vector<JsonValue> Events(const ToolRun& run) {
  std::vector<JsonValue> events;
  for (const std::string& line : Lines(run.out)) {
    JsonValue event;
    std::string reason;
    EXPECT_TRUE(TraceHost::ParseJson(line, event, reason)) << reason << " in " << line;
    EXPECT_EQ(event.type, JsonValue::Type::Object) << line;
    // Added even when parsing failed, so the events stay in step with the lines and a count check
    // still means lines written.
    events.push_back(event);
  }
  return events;
}

// A missing member fails the test but still yields a reference to an empty value, so nested
// lookups such as Number(Member(event, "data"), "Module") never follow a null pointer. The
// fallback is static because a reference to it leaves the function.
const JsonValue& Member(const JsonValue& object, const char* name) {
  static const JsonValue missing;
  const JsonValue* member = object.Find(name);
  EXPECT_NE(member, nullptr) << "no member " << name;
  return member ? *member : missing;
}
// Gives the number as text, so tests compare digits and nothing is rounded on the way.
std::string Number(const JsonValue& object, const char* name) {
  return Member(object, name).number;
}
// Converts the parsed string to UTF-8, the encoding of the expected literals.
std::string Text(const JsonValue& object, const char* name) {
  return TraceHost::ToUtf8(Member(object, name).string);
}

// Runs a script from a file of its own, events as JSON lines; the run must succeed.
std::vector<JsonValue> RunScript(const std::string& script, const std::wstring& options = L"") {
  const TemporaryFile file(script);
  // The script path comes after the options and in quotes, since the temporary folder's name may
  // hold spaces. The file object outlives the run, so the script is there for as long as the child
  // needs it.
  const ToolRun run = RunTraceHost(L"--json " + options + L" \"" + file.path() + L"\"");
  EXPECT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_EQ(run.err, "");
  // ReadWholeFile changes no bytes, so a line end translated to CR LF by the child would show
  // here.
  EXPECT_EQ(run.out.find('\r'), std::string::npos) << "lines end in LF alone";
  return Events(run);
}

TEST(TraceHostTool, MessageScriptGivesAnEventWithEveryFieldOfTheRecord) {
  // The two clock readings enclose the run, so the event's time must lie between them. Both ends
  // are allowed because whole seconds can be equal.
  const std::uint64_t before = static_cast<std::uint64_t>(std::time(nullptr));
  const auto events = RunScript(
      R"({"call":"message","level":4,"module":7,"code":9,"text":"copying \"a\" \u2192 b"})");
  const std::uint64_t after = static_cast<std::uint64_t>(std::time(nullptr));
  ASSERT_EQ(events.size(), 1u);
  const JsonValue& event = events[0];
  EXPECT_NE(std::stoul(Number(event, "thread")), 0u);
  // The fixed 4 and the digit from 8, 9, A or B are the version and variant marks of a random
  // GUID.
  EXPECT_TRUE(std::regex_match(
      Text(event, "id"),
      std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
      << Text(event, "id");
  EXPECT_EQ(Number(event, "recordVersion"), "1");
  EXPECT_EQ(Number(event, "typeGroup"), "4");
  EXPECT_EQ(Number(event, "typeCode"), "5");
  EXPECT_EQ(Number(event, "level"), "4");
  EXPECT_EQ(Text(event, "auxId1"), std::string(32, '0'));
  EXPECT_EQ(Text(event, "auxId2"), std::string(32, '0'));
  const std::uint64_t timeStamp = std::stoull(Number(event, "timeStamp"));
  EXPECT_GE(timeStamp, before);
  EXPECT_LE(timeStamp, after);
  EXPECT_EQ(Text(event, "utc"), TraceHost::UtcDateTime(timeStamp));
  EXPECT_EQ(Text(event, "message"), "copying \"a\" \xE2\x86\x92 b");
  const JsonValue& packed = Member(event, "packedData");
  EXPECT_EQ(Member(packed, "byteOrderMark").boolean, true);
  EXPECT_EQ(Number(packed, "Module"), "7");
  EXPECT_EQ(Number(packed, "ErrorCode"), "9");
  const std::string document = Text(packed, "text");
  EXPECT_NE(
      document.find("<PackedObject><Module>7</Module><ErrorCode>9</ErrorCode></PackedObject>"),
      std::string::npos)
      << document;
  // The byte-order mark and the document.
  EXPECT_EQ(Number(packed, "size"), std::to_string(3 + document.size()));
  // With no properties the member is still present, as an empty object and not as null.
  EXPECT_EQ(Member(event, "properties").type, JsonValue::Type::Object);
  EXPECT_TRUE(Member(event, "properties").members.empty());
  // The module and code of the call must appear here as well as in packedData.
  EXPECT_EQ(Number(Member(event, "data"), "Module"), "7");
  EXPECT_EQ(Number(Member(event, "data"), "ErrorCode"), "9");
}

TEST(TraceHostTool, LevelsAsTheLibraryKeepsThem) {
  const auto events = RunScript(R"({"call":"message","level":1,"text":"ignored"})"
                                "\n"
                                R"({"call":"message","level":7,"text":"above 5"})"
                                "\n"
                                R"({"call":"message","text":"default"})");
  // Three calls give two events: the one at level 1 produces none, so events[0] belongs to the
  // second call.
  ASSERT_EQ(events.size(), 2u);
  // Level 7 is not refused or cut to 5; the event arrives with level 0. A call without a level
  // gets 3.
  EXPECT_EQ(Number(events[0], "level"), "0");
  EXPECT_EQ(Text(events[0], "message"), "above 5");
  EXPECT_EQ(Number(events[1], "level"), "3");
}

TEST(TraceHostTool, FormattedScriptRendersTypedParameters) {
  // The integers are the largest uint64 and the smallest int64, which a detour through a double or
  // a signed type would alter. The last two parameters are the odd cases: a null name, and a kind
  // given as the bare number 42 with no value.
  const auto events = RunScript(
      R"({"call":"formatted","level":2,"module":1,"code":201,"text":"copy step","parameters":[)"
      R"({"name":"path","kind":"wide","value":"C:\\data\\r\u00e9sum\u00e9.txt"},)"
      R"({"name":"size","kind":"uint64","value":18446744073709551615},{"name":"delta","kind":"int32","value":-5},)"
      R"({"name":"ratio","kind":"double","value":0.6666666666666666},{"name":"big","kind":"float","value":1234567},)"
      R"({"name":"drive","kind":"narrow","value":"\u00e9:"},{"name":"done","kind":"boolean","value":true},)"
      R"({"name":null,"kind":"int64","value":-9223372036854775808},{"name":"odd","kind":42}]})"
      "\n"
      R"({"call":"formatted","text":"none","parameters":null})"
      "\n"
      R"({"call":"formatted","text":"negative","parameters":[{"name":"a","kind":"uint32","value":1}],"count":-1})"
      "\n"
      R"({"call":"formatted","text":"first only","parameters":[{"name":"a","kind":"uint32","value":1},)"
      R"({"name":"b","kind":"uint32","value":2}],"count":1})");
  ASSERT_EQ(events.size(), 4u);
  // The text is followed by "; " and then name="value" pairs joined by ", ". Floating values keep
  // six significant digits, so 1234567 becomes 1.23457e+006. A null name leaves nothing before the
  // equals sign, and kind 42 gives empty quotes.
  EXPECT_EQ(Text(events[0], "message"),
            "copy step; path=\"C:\\data\\r\xC3\xA9sum\xC3\xA9.txt\", "
            "size=\"18446744073709551615\", delta=\"-5\", "
            "ratio=\"0.666667\", big=\"1.23457e+006\", drive=\"\xC3\xA9:\", done=\"1\", "
            "=\"-9223372036854775808\", odd=\"\"");
  EXPECT_EQ(Number(Member(events[0], "data"), "Module"), "1");
  EXPECT_EQ(Number(Member(events[0], "data"), "ErrorCode"), "201");
  // Null parameters leave the text alone, whereas the count of -1 in the next case still adds the
  // "; " with no pair after it. A count of 1 stops after the first of two parameters.
  EXPECT_EQ(Text(events[1], "message"), "none");
  EXPECT_EQ(Text(events[2], "message"), "negative; ");
  EXPECT_EQ(Text(events[3], "message"), "first only; a=\"1\"");
}

TEST(TraceHostTool, ErrorScriptCarriesTheLongTextOfTheWholeChain) {
  const auto events = RunScript(
      R"({"call":"error","level":4,"error":{"code":327698,"lineTag":2000,"message":"disk full",)"
      R"("parameters":[{"name":"drive","narrow":"D:"},{"name":"path","wide":"E:\\b"},{"name":"free","number":12}],)"
      R"("reason":{"code":112,"message":"not enough space","reason":{"code":5,"message":"denied"}}}})"
      "\n"
      R"({"call":"error","level":4,"error":null})");
  ASSERT_EQ(events.size(), 2u);
  // The code splits into two 16-bit halves: 327698 is 5 * 65536 + 18, so the module is 5 and the
  // error code 18.
  EXPECT_EQ(Number(Member(events[0], "data"), "Module"), "5");
  EXPECT_EQ(Number(Member(events[0], "data"), "ErrorCode"), "18");
  const std::vector<std::string> lines = Lines(Text(events[0], "message"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "disk full");
  // One block per record, each opened by 20 hyphens, the last closed by them too.
  std::size_t separators = 0;
  std::string rest;
  for (const std::string& line : lines) {
    if (line == std::string(20, '-')) ++separators;
    rest += line + "\n";
  }
  // The chain has three records, with codes 327698, 112 and 5: three opening lines and one closing
  // line make 4.
  EXPECT_EQ(separators, 4u) << rest;
  // Each value ends a line of its own: the line tag, the parameter line in its form, the code
  // and message of every record.
  for (const std::string expected : {"7d0", "drive : D:, path : E:\\b, free : 12", "disk full",
                                     "112", "not enough space", "denied"}) {
    // Only the end of a line is compared, so the labels before the values may vary. The line tag
    // 2000 is expected in hexadecimal, as 7d0. The size test must come first, because the
    // subtraction would wrap on a shorter line.
    const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.size() >= expected.size() &&
             line.compare(line.size() - expected.size(), expected.size(), expected) == 0;
    });
    EXPECT_TRUE(found) << "no line ends in \"" << expected << "\" in\n" << rest;
  }
  EXPECT_LT(rest.find("not enough space"), rest.find("denied"));  // the chain in order
  // A null error still produces an event, with zero for both numbers.
  EXPECT_EQ(Number(Member(events[1], "data"), "Module"), "0");
  EXPECT_EQ(Number(Member(events[1], "data"), "ErrorCode"), "0");
}

TEST(TraceHostTool, ThreadsEachRunTheScriptRepeatTimes) {
  const auto events = RunScript(R"({"call":"message","code":1,"text":"one"})"
                                "\n"
                                R"({"call":"formatted","code":2,"text":"two","parameters":[]})",
                                L"--threads 3 --repeat 5");
  // 3 threads times 5 repeats times 2 calls.
  ASSERT_EQ(events.size(), 30u);
  // Events of different threads may interleave in the output, so they are grouped first and order
  // is checked only within a thread.
  std::map<std::string, std::vector<std::string>> byThread;
  for (const JsonValue& event : events)
    byThread[Number(event, "thread")].push_back(Text(event, "message"));
  ASSERT_EQ(byThread.size(), 3u);  // the handler runs on the thread that traced
  for (const auto& thread : byThread) {
    SCOPED_TRACE("thread " + thread.first);
    // 5 repeats of 2 calls. It must be an ASSERT, since the loop below indexes ten entries.
    ASSERT_EQ(thread.second.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(thread.second[i], i % 2 ? "two" : "one");
  }
  // The set drops duplicates, so 30 entries mean that no id was used twice, even across threads.
  std::set<std::string> ids;
  for (const JsonValue& event : events) ids.insert(Text(event, "id"));
  EXPECT_EQ(ids.size(), 30u);
}

TEST(TraceHostTool, ReadsTheScriptFromStandardInput) {
  // The input starts with a UTF-8 byte-order mark, has a comment line and ends its lines in CR LF.
  // None of these may cause an error or an extra event.
  const ToolRun run = RunTraceHost(L"--json -", "\xEF\xBB\xBF# a comment\r\n"
                                                R"({"call":"message","text":"piped"})"
                                                "\r\n");
  EXPECT_EQ(run.exitCode, 0u) << run.err;
  const auto events = Events(run);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(Text(events[0], "message"), "piped");
}

TEST(TraceHostTool, TextFormShowsEveryFieldInABlockPerEvent) {
  const TemporaryFile script(
      R"({"call":"message","level":5,"module":3,"code":4,"text":"two\nlines"})");
  const ToolRun run = RunTraceHost(L"\"" + script.path() + L"\"");
  EXPECT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_EQ(run.err, "");
  // The pattern must match the whole output, so an extra or missing line fails too. Values that
  // change from run to run are given as character classes, the script's own as literals. Each line
  // of the message is indented by four spaces, so its line break cannot be taken for the next
  // field.
  const std::regex block(
      "event [0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}  level 5  thread "
      "[1-9][0-9]*\n"
      "  time [0-9]+ \\([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} UTC\\)\n"
      "  data Module 3  ErrorCode 4\n"
      "  record version 1  type group 4  type code 5\n"
      "  auxId1 0{32}  auxId2 0{32}\n"
      "  packedData [0-9]+ bytes, byte-order mark, PackedObject Module 3 ErrorCode 4\n"
      "  properties none\n"
      "  message\n"
      "    two\n"
      "    lines\n");
  EXPECT_TRUE(std::regex_match(run.out, block)) << run.out;
}

TEST(TraceHostTool, DemonstrationRunsInBothForms) {
  const ToolRun text = RunTraceHost(L"");
  EXPECT_EQ(text.exitCode, 0u) << text.err;
  EXPECT_EQ(text.err, "");
  std::size_t events = 0;
  std::size_t narration = 0;
  for (const std::string& line : Lines(text.out)) {
    // The comparison yields 0 or 1, which is added to the count.
    events += line.compare(0, 6, "event ") == 0;
    narration += line.compare(0, 3, "== ") == 0;
  }
  // Three queued (the fourth is at level 1), then two threads run three calls twice.
  EXPECT_EQ(events, 15u) << text.out;
  EXPECT_EQ(narration, 5u) << text.out;

  const ToolRun json = RunTraceHost(L"--json");
  EXPECT_EQ(json.exitCode, 0u) << json.err;
  // Events expects every line of standard output to parse, so a narration line left there would
  // fail the test.
  const auto jsonEvents = Events(json);
  ASSERT_EQ(jsonEvents.size(), 15u);
  // Only positions among the three queued events are checked; the twelve after them come from two
  // threads, whose order is not fixed.
  EXPECT_EQ(Text(jsonEvents[0], "message"), "first, queued");
  EXPECT_EQ(Text(jsonEvents[2], "message"), "third, queued");
  EXPECT_EQ(Lines(json.err).size(), 5u) << json.err;  // the narration, away from the events
  EXPECT_EQ(json.err.compare(0, 10, "== loaded "), 0) << json.err;
}

TEST(TraceHostTool, HelpAndVersionGoToStandardOutput) {
  const ToolRun help = RunTraceHost(L"--help");
  EXPECT_EQ(help.exitCode, 0u);
  EXPECT_EQ(help.err, "");
  for (const char* part :
       {"usage: trace-host [options] [script]", "--threads N", "--repeat N", "--library PATH",
        "Script: one trace call per line", "Examples:", "Exit codes:", "  5  "}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(help.out.find('\r'), std::string::npos);

  const ToolRun version = RunTraceHost(L"--version");
  EXPECT_EQ(version.exitCode, 0u);
  // The version macro is joined to the neighbouring literals at compile time, so the expected text
  // follows the header the test was built with.
  EXPECT_EQ(version.out, "trace-host " HOLLIN_VERSION_STRING "\n");
}

TEST(TraceHostTool, RefusedCommandLinesExitWithTwo) {
  struct Case {
    std::wstring arguments;
    const char* problem;
  };
  // Each case has one thing to refuse: the "-" after --threads 0 supplies a script, so only the
  // number is at fault, while --repeat 3 lacks one. The two .jsonl files are not created here; the
  // refusal is about their number.
  const Case cases[] = {
      {L"--verbose", "unknown option \"--verbose\" (see --help)"},
      {L"--threads 0 -", "--threads takes a whole number from 1 to 64, not \"0\""},
      {L"--repeat 3", "--threads and --repeat run a script; none was given"},
      {L"a.jsonl b.jsonl", "one script at most, but \"b.jsonl\" follows \"a.jsonl\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.arguments));
    const ToolRun run = RunTraceHost(c.arguments);
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_EQ(run.err, std::string("trace-host: ") + c.problem + "\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST(TraceHostTool, BadScriptsExitWithThreeNamingLineAndReason) {
  struct Case {
    const char* label;
    std::string script;
    const char* problem;  // after "<script name>:"
  };
  // clang-format off
  const Case cases[] = {
      {"not JSON", "\n# fine so far\n{\"call\":\"message\",\"text\":\"a\"", "3: column 29: expected ',' or '}' in an object"},
      {"unknown call", R"({"call":"trace"})", "1: call: unknown call \"trace\" (message, formatted or error)"},
      {"wrong type", R"({"call":"message","text":"a","level":"high"})", "1: level: must be a number, not a text"},
      {"out of range", "{\"call\":\"message\",\"text\":\"a\"}\n{\"call\":\"message\",\"text\":\"a\",\"code\":4294967296}",
       "2: code: must be a whole number from 0 to 4294967295"},
      {"unknown kind",
       R"({"call":"formatted","text":"a","parameters":[{"name":"n","kind":"string","value":"v"}]})",
       "1: parameters[0].kind: unknown kind \"string\""},
      {"bad reason", R"({"call":"error","error":{"code":1,"reason":{"message":"m"}}})", "1: error.reason: \"code\" is missing"},
      {"not UTF-8", "{\"call\":\"message\",\"text\":\"\xFF\"}", "1: column 28: a text that is not UTF-8"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const TemporaryFile file(c.script);
    const ToolRun run = RunTraceHost(L"\"" + file.path() + L"\"");
    EXPECT_EQ(run.exitCode, 3u);
    EXPECT_EQ(run.err, "trace-host: " + Utf8(file.path()) + ":" + c.problem + "\n");
    // Nothing was traced: the script is read whole before the library is loaded.
    EXPECT_EQ(run.out, "");
  }

  // Piped input has no path, so the message says "standard input" in its place.
  const ToolRun piped = RunTraceHost(L"-", "[]");
  EXPECT_EQ(piped.exitCode, 3u);
  EXPECT_EQ(piped.err, "trace-host: standard input:1: a line must be an object, not an array\n");

  const std::wstring missing = TestSupport::ProgramFolder() + L"no-such-script.jsonl";
  const ToolRun unreadable = RunTraceHost(L"\"" + missing + L"\"");
  EXPECT_EQ(unreadable.exitCode, 3u);
  // Error 2 is "file not found". Its words come from the system, since they depend on the display
  // language of Windows.
  EXPECT_EQ(unreadable.err, "trace-host: cannot read " + Utf8(missing) + ": " +
                                TraceHostTest::SystemErrorText(2) + "\n");
}

TEST(TraceHostTool, LibrariesThatCannotServeExitWithFourOrFive) {
  // File names are appended directly, so the folder must end in a separator.
  const std::wstring folder = TestSupport::ProgramFolder();
  // Exit code 4 means that the library could not be loaded, 5 that it loaded but lacks an entry
  // point, of which the message names one. Error 126 is a module that was not found, 1114 a failed
  // initialization routine.
  struct Case {
    const char* label;
    std::wstring library;
    std::uint32_t exitCode;
    std::string problem;
  };
  // clang-format off
  const Case cases[] = {
      {"no such file", folder + L"no-such-library.dll", 4,
       "cannot load " + Utf8(folder) + "no-such-library.dll: " + TraceHostTest::SystemErrorText(126)},
      // hollin.dll as linked, without its archive: its start-up fails, so LoadLibrary does.
      {"start-up fails", folder + L"bare\\hollin.dll", 4,
       "cannot load " + Utf8(folder) + "bare\\hollin.dll: " + TraceHostTest::SystemErrorText(1114)},
      {"none of the entry points", folder + L"resource.dll", 5,
       Utf8(folder) + "resource.dll lacks the entry point RegisterTraces"},
      {"one entry point missing", folder + L"partial_trace_library.dll", 5,
       Utf8(folder) + "partial_trace_library.dll lacks the entry point UnregisterTraces"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // No script is given, so the library is the only thing that can stop the run; standard output
    // must stay empty because nothing was traced.
    const ToolRun run = RunTraceHost(L"--library \"" + c.library + L"\"");
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, "trace-host: " + c.problem + "\n");
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
