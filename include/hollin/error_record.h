#pragma once
// The error record shared by the library and its host: a fixed header and a table of seven
// operations. Records are only ever read through their own table, so a host may pass records
// that it built with tables of its own.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "hollin/wide_text.h"

namespace Common {

struct ErrorKind;

struct ErrorRecord {
  std::atomic<std::uint32_t> refCount;  // handles and reason links holding the record
  std::uint32_t code;                   // module number in the high 16 bits
  ErrorRecord* reason;                  // the cause, or null; holds one reference to it
  const ErrorKind* kind;
  std::uint64_t lineTag;                // fixed per raise site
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
  ErrorRecord* (*Clone)(const ErrorRecord* record);  // refCount 1, no reason; null when out of memory
  union {  // empty when none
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
