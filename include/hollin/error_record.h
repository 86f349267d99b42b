#pragma once
// The error record shared by the library and its host: a fixed header and a table of seven
// operations. Records are only ever read through their own table, so a host may pass records
// that it built with tables of its own (examples/minimal_host makes one).
//
// What the library does with a host's record, handed to GetLongErrorText or to ErrorTrace at a
// level other than 1: during that call, on the host's thread, it reads `code`, `lineTag` and
// `reason` of the record and of each record down its reason chain, stopping at a null reason
// or a code of 0, and calls for each record of the chain that it shows:
//   GetMessage  for its message: for the first record twice, since the text opens with it and
//               its block repeats it (a first record of code 0 gives that message alone); when
//               the message is empty and the code is 0xFFF0 (a Windows error), also
//               GetNumber(record, "code"), for the system's text of that code;
//   GetNames    once; then for each name GetWide, GetNarrow when GetWide gave null, and
//               GetNumber when GetWide gave an empty text or both gave null.
// It never calls Destroy or Clone of such a record and never reads or writes refCount: no
// reference is taken or released. So a record must stay unchanged and valid during the call,
// the texts its operations return at least until the call returns, and its operations must
// bear being called from every thread that hands the record in, at once. An exception that an
// operation throws passes through the library's call and reaches the host.
//
// The library's own records (an error it throws) answer all seven operations from any thread
// and do not change once the host holds them; Clone gives a record that holds one reference
// for its caller (take it with Common::Error::Adopt).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "hollin/wide_text.h"

namespace Common {

struct ErrorKind;

struct ErrorRecord {
  // Handles and reason links holding the record; changed only by atomic increment and
  // decrement. The record is destroyed, through kind->Destroy, when it drops to 0.
  std::atomic<std::uint32_t> refCount;
  std::uint32_t code;     // module number in the high 16 bits; 0: no error
  ErrorRecord* reason;    // the cause, or null; holds one reference to it
  const ErrorKind* kind;  // must outlive the record
  std::uint64_t lineTag;  // fixed per raise site; shown in hexadecimal
  // Kind data follows from offset 32.
};

static_assert(sizeof(std::atomic<std::uint32_t>) == 4, "refCount is a plain 32-bit counter");
static_assert(std::is_standard_layout<ErrorRecord>::value, "the header is a binary contract");
static_assert(offsetof(ErrorRecord, refCount) == 0, "header layout");
static_assert(offsetof(ErrorRecord, code) == 4, "header layout");
static_assert(offsetof(ErrorRecord, reason) == 8, "header layout");
static_assert(offsetof(ErrorRecord, kind) == 16, "header layout");
static_assert(offsetof(ErrorRecord, lineTag) == 24, "header layout");
static_assert(sizeof(ErrorRecord) == 32, "kind data starts at offset 32");

// The operations of one kind of record, in the order both sides rely on. Parameter names are
// narrow texts compared exactly (case-sensitive, whole text).
// <windows.h> defines GetMessage as GetMessageW or GetMessageA. So that a host may include it
// before or after this header, the message slot answers to all three names: one pointer, whose
// name the macro may or may not have rewritten in the host's code.
#pragma push_macro("GetMessage")
#undef GetMessage
struct ErrorKind {
  void (*Destroy)(ErrorRecord* record);              // frees the record when refCount reaches 0
  ErrorRecord* (*Clone)(const ErrorRecord* record);  // refCount 1, no reason; null without memory
  union {  // empty when none; a null slot counts as an empty message
    void (*GetMessage)(const ErrorRecord* record, Hollin::WideString& out);
    void (*GetMessageW)(const ErrorRecord* record, Hollin::WideString& out);
    void (*GetMessageA)(const ErrorRecord* record, Hollin::WideString& out);
  };
  std::uint64_t (*GetNumber)(const ErrorRecord* record, const char* name);  // 0 when absent
  const char* (*GetNarrow)(const ErrorRecord* record, const char* name);    // null when absent
  const Hollin::WideChar* (*GetWide)(const ErrorRecord* record, const char* name);
  const char* (*GetNames)(const ErrorRecord* record);  // comma-separated, in display order
};

#pragma pop_macro("GetMessage")

static_assert(sizeof(ErrorKind) == 7 * sizeof(void*), "seven operation slots");

}  // namespace Common
