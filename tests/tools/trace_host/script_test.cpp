// trace-host's scripts: each kind of call as it reaches the trace callbacks, and every bad line
// refused with its number and the reason.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "script.h"
#include "utf.h"

namespace {

using TraceHost::ScriptCall;

// Reports a refused script without ending the test, so callers assert the number of calls before
// indexing.
std::vector<ScriptCall> Parse(const std::string& script) {
  std::vector<ScriptCall> calls;
  TraceHost::ScriptProblem problem;
  EXPECT_TRUE(TraceHost::ParseScript(script, calls, problem))
      << "line " << problem.line << ": " << problem.reason;
  return calls;
}

// The second line leaves out level, module and code to show their defaults of 3, 0 and 0, and puts
// `text` before `call` to show that the order of members does not matter.
TEST(TraceHostScript, MessageCallWithItsFieldsAndDefaults) {
  const auto calls =
      Parse(R"({"call":"message","level":4,"module":7,"code":4294967295,"text":"h\u00e9"})"
            "\n"
            R"({"text":"","call":"message"})");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, ScriptCall::Kind::Message);
  EXPECT_EQ(calls[0].level, 4u);
  EXPECT_EQ(calls[0].module, 7u);
  EXPECT_EQ(calls[0].code, 4294967295u);
  EXPECT_EQ(TraceHost::ToUtf8(calls[0].text), "h\xC3\xA9");
  EXPECT_EQ(calls[1].level, 3u);
  EXPECT_EQ(calls[1].module, 0u);
  EXPECT_EQ(calls[1].code, 0u);
  // Lines count from 1, and each call keeps the number of the line it came from.
  EXPECT_EQ(calls[1].line, 2u);
}

// Gives integers at the ends of their ranges, null names and texts, a kind written as a number,
// and an unknown kind. The records are checked by position, so a parameter added in the middle
// shifts the indexes below.
TEST(TraceHostScript, FormattedCallGivesParameterRecordsOfEveryKind) {
  const auto calls = Parse(
      R"({"call":"formatted","level":2,"module":1,"code":2,"text":"t","parameters":[)"
      R"({"name":"a","kind":"int32","value":-2147483648},{"name":"b","kind":"uint32","value":4294967295},)"
      R"({"name":"c","kind":"float","value":1.5},{"name":"d","kind":"double","value":-2.5e-5},)"
      R"({"name":"e","kind":"wide","value":"\u2192"},{"name":"f","kind":"int64","value":-9223372036854775808},)"
      R"({"name":"g","kind":"uint64","value":18446744073709551615},{"name":"\u00ff","kind":"narrow","value":"\u00e9"},)"
      R"({"name":"i","kind":"boolean","value":true},{"name":"j","kind":8,"value":7},)"
      R"({"name":null,"kind":"wide","value":null},{"name":"l","kind":"narrow","value":null},)"
      R"({"name":"m","kind":99}]})");
  ASSERT_EQ(calls.size(), 1u);
  const ScriptCall& call = calls[0];
  EXPECT_EQ(call.kind, ScriptCall::Kind::Formatted);
  EXPECT_FALSE(call.nullParameters);
  ASSERT_EQ(call.parameters.size(), 13u);
  // Without a `count` member, the count is the number of parameters listed.
  EXPECT_EQ(call.count, 13);
  std::vector<Hollin::TraceParameter> records;
  // Record turns the script's form of a parameter into the structure that the trace callbacks
  // receive.
  for (const auto& parameter : call.parameters) records.push_back(parameter.Record());
  EXPECT_STREQ(records[0].name, "a");
  EXPECT_EQ(records[0].kind, Hollin::kTraceInt32);
  EXPECT_EQ(records[0].value.int32, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(records[1].value.uint32, 4294967295u);
  EXPECT_EQ(records[2].kind, Hollin::kTraceFloat);
  // Float and double are both read from the `real` member. 1.5 has an exact binary form, so
  // comparing without a tolerance is right.
  EXPECT_EQ(records[2].value.real, 1.5);
  EXPECT_EQ(records[3].value.real, -2.5e-5);
  // The next check builds a string from this pointer, which must not be null for that.
  ASSERT_NE(records[4].value.wide, nullptr);
  EXPECT_EQ(Hollin::WideString(records[4].value.wide),
            Hollin::WideString(1, Hollin::WideChar(0x2192)));
  EXPECT_EQ(records[5].value.int64, std::numeric_limits<std::int64_t>::min());
  // This value has to be read as an integer: a double would round 18446744073709551615 up to 2 to
  // the power of 64, which no longer fits.
  EXPECT_EQ(records[6].value.uint64, std::numeric_limits<std::uint64_t>::max());
  EXPECT_STREQ(records[7].name, "\xFF");  // 8-bit texts: one byte per character
  EXPECT_STREQ(records[7].value.narrow, "\xE9");
  // `true` is stored as 1, whereas a number given for a boolean is kept as it is: the next
  // parameter stays 7.
  EXPECT_EQ(records[8].value.boolean, 1);
  // The script gives this kind as the number 8, which selects the same kind as the word `boolean`.
  EXPECT_EQ(records[9].kind, Hollin::kTraceBoolean);
  EXPECT_EQ(records[9].value.boolean, 7);
  // A null in the script stays a null pointer and does not turn into an empty text, for the name
  // as for both kinds of text value.
  EXPECT_EQ(records[10].name, nullptr);
  EXPECT_EQ(records[10].value.wide, nullptr);
  EXPECT_EQ(records[11].value.narrow, nullptr);
  EXPECT_EQ(records[12].kind, 99u);  // a kind the library renders empty needs no value
}

// Separates a null array from an empty one: both have a count of 0, and only the flag tells them
// apart. The count may also be lower than the number of parameters, even negative; one above that
// number is among the refused lines.
TEST(TraceHostScript, FormattedCallWithNullParametersOrAnotherCount) {
  const auto calls = Parse(
      R"({"call":"formatted","text":"t","parameters":null})"
      "\n"
      R"({"call":"formatted","text":"t","parameters":[{"name":"a","kind":"uint32","value":1}],"count":-1})"
      "\n"
      R"({"call":"formatted","text":"t","parameters":[],"count":0})");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_TRUE(calls[0].nullParameters);
  EXPECT_EQ(calls[0].count, 0);
  EXPECT_EQ(calls[1].count, -1);
  // The parameter is kept although the count of -1 does not cover it.
  EXPECT_EQ(calls[1].parameters.size(), 1u);
  EXPECT_FALSE(calls[2].nullParameters);
}

// Nested `reason` objects become a flat list, outermost first: codes 327698, 112 and 5. The chain
// ends at a `reason` that is null, as in the innermost object here, or absent.
TEST(TraceHostScript, ErrorCallGivesTheChainOutermostFirst) {
  const auto calls = Parse(
      R"({"call":"error","level":5,"error":{"code":327698,"lineTag":2000,"message":"full",)"
      R"("parameters":[{"name":"drive","narrow":"D:"},{"name":"path","wide":"\u2192"},{"name":"free","number":0}],)"
      R"("reason":{"code":112,"reason":{"code":5,"message":"denied","reason":null}}}})"
      "\n"
      R"({"call":"error","error":null})");
  ASSERT_EQ(calls.size(), 2u);
  const ScriptCall& call = calls[0];
  EXPECT_EQ(call.kind, ScriptCall::Kind::Error);
  EXPECT_EQ(call.level, 5u);
  ASSERT_EQ(call.errorChain.size(), 3u);
  // 327698 is 0x00050012: 5 times 65536 makes 327680, and 18 more is 0x12.
  EXPECT_EQ(call.errorChain[0].code, 327698u);
  EXPECT_EQ(call.errorChain[0].lineTag, 2000u);
  EXPECT_EQ(TraceHost::ToUtf8(call.errorChain[0].message), "full");
  ASSERT_EQ(call.errorChain[0].parameters.size(), 3u);
  // No type is written in the script; it follows from which of `narrow`, `wide` and `number` the
  // parameter has.
  EXPECT_EQ(call.errorChain[0].parameters[0].type, TraceHost::ErrorParameter::Type::Narrow);
  EXPECT_EQ(call.errorChain[0].parameters[0].narrow, "D:");
  EXPECT_EQ(call.errorChain[0].parameters[1].type, TraceHost::ErrorParameter::Type::Wide);
  EXPECT_EQ(call.errorChain[0].parameters[2].type, TraceHost::ErrorParameter::Type::Number);
  EXPECT_EQ(call.errorChain[1].code, 112u);
  // An absent message reads as an empty text.
  EXPECT_TRUE(call.errorChain[1].message.empty());
  EXPECT_EQ(call.errorChain[2].code, 5u);
  EXPECT_TRUE(calls[1].errorChain.empty());  // the empty handle
}

TEST(TraceHostScript, SkipsBlankAndCommentLinesAndKeepsLineNumbers) {
  const auto calls = Parse("\xEF\xBB\xBF# a comment\r\n\r\n  \t\n"
                           R"({"call":"message","text":"a"})"
                           "\r\n"
                           "   # indented comment\n"
                           R"({"call":"message","text":"b"})");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].line, 4u);
  EXPECT_EQ(TraceHost::ToUtf8(calls[0].text), "a");  // the CR is no part of the line
  EXPECT_EQ(calls[1].line, 6u);
  // A script without calls is valid and is not reported as an error.
  EXPECT_TRUE(Parse("").empty());
}

// A reason starts with the path to the member at fault, such as `error.reason.reason.code` for the
// third record of a chain. Indexes in brackets count from 0, while line numbers count from 1.
// Members are checked per kind of call, so `module` is refused in an error call although a message
// call accepts it.
TEST(TraceHostScript, RefusesTheFirstBadLineWithItsNumberAndReason) {
  struct Case {
    std::string script;
    std::size_t line;
    // Whole numbers are judged as written, so 1.0 is refused for `code`. Other rows go one step
    // beyond a limit, such as 2147483648 for an int32, 256 for a boolean and U+0100 for an 8-bit
    // name.
    const char* reason;
  };
  // clang-format off
  const Case cases[] = {
      {"\n\n[1]", 3, "a line must be an object, not an array"},
      {"{\"call\":\"message\",\"text\":\"a\"}\n{\"call\":", 2, "column 9: a value is missing"},
      {R"({"text":"a"})", 1, "\"call\" is missing"},
      {R"({"call":"trace","text":"a"})", 1, "call: unknown call \"trace\" (message, formatted or error)"},
      {R"({"call":"message"})", 1, "\"text\" is missing"},
      {R"({"call":"message","text":5})", 1, "text: must be a text, not a number"},
      {R"({"call":"message","text":"a","colour":1})", 1, "unknown member \"colour\""},
      {R"({"call":"message","text":"a","level":-1})", 1, "level: must be a whole number from 0 to 4294967295"},
      {R"({"call":"message","text":"a","module":4294967296})", 1,
       "module: must be a whole number from 0 to 4294967295"},
      {R"({"call":"message","text":"a","code":1.0})", 1, "code: must be a whole number from 0 to 4294967295"},
      {R"({"call":"message","text":"a","level":"3"})", 1, "level: must be a number, not a text"},
      {R"({"call":"formatted","text":"a"})", 1, "\"parameters\" is missing"},
      {R"({"call":"formatted","text":"a","parameters":{}})", 1, "parameters: must be an array, not an object"},
      {R"({"call":"formatted","text":"a","parameters":[],"count":1})", 1,
       "count: 1 is more than the 0 parameters given"},
      {R"({"call":"formatted","text":"a","parameters":[7]})", 1, "parameters[0]: must be an object, not a number"},
      {R"({"call":"formatted","text":"a","parameters":[{"name":"n","kind":"text","value":"v"}]})", 1,
       "parameters[0].kind: unknown kind \"text\""},
      {R"({"call":"formatted","text":"a","parameters":[{"kind":"uint32","value":1}]})", 1,
       "parameters[0]: \"name\" is missing"},
      {R"({"call":"formatted","text":"a","parameters":[{"name":"n","kind":"uint32"}]})", 1,
       "parameters[0]: \"value\" is missing"},
      {R"({"call":"formatted","text":"a","parameters":[{"name":"n","kind":"int32","value":2147483648}]})", 1,
       "parameters[0].value: must be a whole number from -2147483648 to 2147483647"},
      {R"({"call":"formatted","text":"a","parameters":[{"name":"n","kind":"double","value":1e999}]})", 1,
       "parameters[0].value: must be a number within the range of a double"},
      {R"({"call":"formatted","text":"a","parameters":[{"name":"n","kind":"boolean","value":256}]})", 1,
       "parameters[0].value: must be true, false or a whole number from 0 to 255"},
      {R"({"call":"formatted","text":"a","parameters":[{"name":"\u0100","kind":"uint32","value":1}]})", 1,
       "parameters[0].name: holds a character above U+00FF"},
      {R"({"call":"formatted","text":"a","parameters":[{"name":"n","kind":"narrow","value":"\u20ac"}]})", 1,
       "parameters[0].value: holds a character above U+00FF"},
      {R"({"call":"formatted","text":"a","parameters":[{"name":"n","kind":"wide","value":1}]})", 1,
       "parameters[0].value: must be a text, not a number"},
      {R"({"call":"formatted","text":"a","parameters":[{"name":"n","kind":"uint32","value":1,"x":2}]})", 1,
       "parameters[0]: unknown member \"x\""},
      {R"({"call":"error"})", 1, "\"error\" is missing"},
      {R"({"call":"error","error":{"message":"m"}})", 1, "error: \"code\" is missing"},
      {R"({"call":"error","error":[]})", 1, "error: must be an object, not an array"},
      {R"({"call":"error","error":{"code":1,"reason":{"code":2,"reason":{"code":"3"}}}})", 1,
       "error.reason.reason.code: must be a number, not a text"},
      {R"({"call":"error","error":{"code":1,"parameters":[{"name":"a","number":1},{"name":"a","wide":"x"}]}})", 1,
       "error.parameters[1].name: \"a\" given twice"},
      {R"({"call":"error","error":{"code":1,"parameters":[{"name":"a","number":1,"wide":"x"}]}})", 1,
       "error.parameters[0]: needs exactly one of \"narrow\", \"wide\" and \"number\""},
      {R"({"call":"error","error":{"code":1,"parameters":[{"name":"a"}]}})", 1,
       "error.parameters[0]: needs exactly one of \"narrow\", \"wide\" and \"number\""},
      {R"({"call":"error","error":{"code":1,"parameters":[{"name":"a,b","number":1}]}})", 1,
       "error.parameters[0].name: holds a comma"},
      {R"({"call":"error","error":{"code":1,"parameters":[{"name":"","number":1}]}})", 1,
       "error.parameters[0].name: is empty"},
      {R"({"call":"error","error":{"code":1,"parameters":[{"name":"n","number":-1}]}})", 1,
       "error.parameters[0].number: must be a whole number from 0 to 18446744073709551615"},
      {R"({"call":"error","level":3,"module":1,"error":null})", 1, "unknown member \"module\""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // New for each case, so neither calls nor a problem from the row before can satisfy the
    // checks.
    std::vector<ScriptCall> calls;
    TraceHost::ScriptProblem problem;
    EXPECT_FALSE(TraceHost::ParseScript(c.script, calls, problem));
    EXPECT_EQ(problem.line, c.line);
    // An exact comparison: rewording a reason in the parser means rewording its row here.
    EXPECT_EQ(problem.reason, c.reason);
  }
}

}  // namespace
