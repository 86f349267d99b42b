#pragma once
// A trace script: one trace call per line, each a JSON object (JSON lines). Blank lines and
// lines whose first non-blank character is '#' are skipped.
//
//   {"call":"message","level":3,"module":1,"code":101,"text":"copying"}
//   {"call":"formatted","level":2,"module":1,"code":201,"text":"copy step",
//    "parameters":[{"name":"size","kind":"uint64","value":42}]}
//   {"call":"error","level":4,"error":{"code":327698,"message":"disk full",
//    "parameters":[{"name":"drive","narrow":"D:"}],"reason":{"code":5,"message":"denied"}}}
//
// "level" (default 3), "module" and "code" (default 0) are unsigned 32-bit numbers. A
// formatted call's "parameters" is an array, or null for a null pointer; "count" (default the
// array's length) may be negative but not beyond the array. A parameter's "kind" is a
// TraceKind name (int32, uint32, float, double, wide, int64, uint64, narrow, boolean) or any
// unsigned 32-bit number; names and narrow texts hold only characters up to U+00FF. An error
// call's "error" is a record of the host's own, or null for the empty handle; its "reason" is
// the next record of the chain.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hollin/host.h"

namespace TraceHost {

// One parameter of a formatted call, with the texts that its record points to.
struct ScriptParameter {
  bool hasName = true;  // false: a null name pointer
  std::string name;     // 8-bit
  std::uint32_t kind = 0;
  Hollin::TraceParameter::Value value{};  // numbers and the boolean byte
  bool nullText = false;                  // a text kind given null: a null pointer
  Hollin::WideString wide;
  std::string narrow;  // 8-bit

  // The record to hand to FormattedTrace, pointing into this parameter's own texts.
  Hollin::TraceParameter Record() const;
};

// One parameter of a host-made error record, answered by GetNarrow, GetWide or GetNumber.
struct ErrorParameter {
  enum class Type { Narrow, Wide, Number };
  std::string name;  // 8-bit, not empty, without commas
  Type type = Type::Number;
  std::string narrow;  // 8-bit
  Hollin::WideString wide;
  std::uint64_t number = 0;
};

// One record of an error's reason chain.
struct ScriptedError {
  std::uint32_t code = 0;
  std::uint64_t lineTag = 0;
  Hollin::WideString message;
  std::vector<ErrorParameter> parameters;
};

struct ScriptCall {
  enum class Kind { Message, Formatted, Error };
  Kind kind = Kind::Message;
  std::size_t line = 0;  // where the script has it, from 1
  std::uint32_t level = 3;
  std::uint32_t module = 0;
  std::uint32_t code = 0;
  Hollin::WideString text;
  bool nullParameters = false;  // formatted: a null parameter pointer
  std::vector<ScriptParameter> parameters;
  std::int32_t count = 0;
  // error: the record, then its reasons; empty: the empty handle
  std::vector<ScriptedError> errorChain;
};

struct ScriptProblem {
  std::size_t line = 0;
  std::string reason;
};

// Reads a whole script (UTF-8, an optional byte-order mark, LF or CR LF line ends). On the
// first bad line returns false with its number and what is wrong.
bool ParseScript(const std::string& bytes, std::vector<ScriptCall>& calls, ScriptProblem& problem);

}  // namespace TraceHost
