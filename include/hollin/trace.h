#pragma once
// What the host calls and what it hands in: the trace levels, the trace parameter record, the
// three trace callbacks, the event handler, the registrar and unregistrar, and the trace exports
// of hollin.dll (the long error text has its own header, hollin/error_text.h).
//
// Lifecycle, per process: loading hollin.dll gives one empty handler slot and one empty queue of
// pending events. A trace made while the slot is empty is copied into the queue, which has no
// limit but memory; the first non-null handler receives them all. FreeLibrary destroys the
// events still pending without delivering them; at process exit nothing is cleaned up. Loading
// the library again starts from an empty slot and queue.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "hollin/event.h"
#include "hollin/wide_text.h"

namespace Common {
class Error;
}

namespace Hollin {

// The level of a trace call, stored in the event's `level`. The library acts on two things
// only: level 1 is dropped, and every level outside 2..5 arrives as 0. Levels 2..5 reach the
// event unchanged; the library attaches nothing else to them, and their names give the ranks a
// host reads them by, from the least severe to the most.
enum TraceLevel : std::uint32_t {
  kTraceLevelNone = 0,     // what 0, and any level above 5, arrive as
  kTraceLevelIgnored = 1,  // no event: nothing is built, rendered or delivered
  kTraceLevelDetail = 2,   // the lowest level that makes an event
  kTraceLevelInformation = 3,
  kTraceLevelError = 4,
  kTraceLevelCritical = 5,  // the highest level that arrives unchanged
};

// Value kinds of a trace parameter. Any other kind renders as an empty value.
enum TraceKind : std::uint32_t {
  kTraceInt32 = 0,     // signed 32-bit in the first 4 bytes of `value`
  kTraceUInt32 = 1,    // unsigned 32-bit in the first 4 bytes
  kTraceFloat = 2,     // 64-bit floating point
  kTraceDouble = 3,    // 64-bit floating point, rendered like kTraceFloat
  kTraceWideText = 4,  // pointer to zero-terminated UTF-16 text; null renders empty
  kTraceInt64 = 5,
  kTraceUInt64 = 6,
  kTraceNarrowText = 7,  // pointer to zero-terminated 8-bit text, read as Latin-1; null: empty
  kTraceBoolean = 8,     // one byte, rendered as its decimal number
};

// One named parameter of a formatted trace. Arrays of them are laid out every 32 bytes. The host
// owns the array and every text it points to; they need to stay valid only while the trace call
// runs, since the library renders them into the event's message before it returns.
struct TraceParameter {
  const char* name;  // 8-bit text read as Latin-1; null adds no name
  std::uint32_t kind;
  std::uint32_t padding;  // not read
  union Value {
    std::int32_t int32;
    std::uint32_t uint32;
    double real;
    const WideChar* wide;
    std::int64_t int64;
    std::uint64_t uint64;
    const char* narrow;
    unsigned char boolean;
  } value;
  std::uint64_t reserved;  // not read
};

static_assert(std::is_standard_layout<TraceParameter>::value,
              "TraceParameter is a binary contract");
static_assert(offsetof(TraceParameter, name) == 0, "TraceParameter layout");
static_assert(offsetof(TraceParameter, kind) == 8, "TraceParameter layout");
static_assert(offsetof(TraceParameter, value) == 16, "TraceParameter layout");
static_assert(offsetof(TraceParameter, reserved) == 24, "TraceParameter layout");
static_assert(sizeof(TraceParameter) == 32,
              "TraceParameter records follow each other every 32 bytes");

// The three trace callbacks, handed to the registrar. Any thread may call them, any number at
// once: the event is built on the calling thread without a lock, then delivered under the
// plug-in lock, to the handler before the call returns or, while no handler is installed, as a
// copy into the pending queue. Levels as in TraceLevel. Texts are zero-terminated and required:
// a null text throws std::logic_error (at level 1 it is not read); what the host passes is only
// read during the call. Nothing is caught: an exception from the handler, or std::bad_alloc,
// leaves the call after the lock is released.
// The callbacks live in hollin.dll: none may be called after FreeLibrary.
//
// MessageTrace: the event's message is a copy of `text`.
using MessageTrace = void (*)(std::uint32_t level, std::uint32_t module, std::uint32_t code,
                              const WideChar* text);
// FormattedTrace: the message is `text`, then "; " and each parameter as its name, "=\"", its
// value and "\"", the parameters separated by ", ", in array order. Nothing is escaped, so a
// quotation mark in a value comes out as it is. A null `parameters` or a count of 0 gives
// `text` alone; a negative count gives `text` and "; ". For example (from a real run), "copied"
// with file = L"report.txt" (kTraceWideText) and bytes = 1048576 (kTraceUInt64) gives
//   copied; file="report.txt", bytes="1048576"
// Integers are plain decimal, without grouping or plus sign. Doubles (kTraceFloat and
// kTraceDouble alike) keep six significant digits as printf's "%g" does, in the C locale
// whatever the host's, with an exponent of at least three digits: 3.14159265 gives 3.14159,
// 2.0 / 3 gives 0.666667, 0.5 gives 0.5, 100 gives 100, 1234567 gives 1.23457e+006 and
// -0.000025 gives -2.5e-005.
using FormattedTrace = void (*)(std::uint32_t level, std::uint32_t module, std::uint32_t code,
                                const WideChar* text, const TraceParameter* parameters,
                                std::int32_t count);
// ErrorTrace: module and code come from the error's record (code >> 16, code & 0xFFFF); an
// empty handle, or a null pointer, gives 0 and 0. The message is the error's long text, the one
// GetLongErrorText gives; at level 1 nothing is rendered. The handle is only read: no reference
// is added or released, and the record is read through its ErrorKind table (see
// hollin/error_record.h for the operations called). An exception thrown by one of them reaches
// the host's call.
using ErrorTrace = void (*)(std::uint32_t level, const Common::Error* error);

// The host's event handler. `event` always points to a JobManagement::JobMessageEvent, and the
// handler may only read it: it must not delete or change it, and the pointer is valid during
// the call only (copy the record, or the fields, to keep them). It is called with the plug-in
// lock held, on the thread that traced or that installed the handler, so calls never overlap.
// The handler may trace on the same thread (the event arrives at once, nested) and may call
// SetEventHandler. It must not wait for another thread that traces or calls SetEventHandler:
// that thread waits for the lock, so both wait for good. An exception it throws reaches the
// host's trace or SetEventHandler call; the result is ignored.
using EventHandler = void (*)(EventManagement::Event* event);

// A pointer-sized argument that the library passes through untouched.
using HostArgument = std::uintptr_t;

// Registrar and unregistrar take nine pointer-sized arguments; the library forwards the host's
// arguments in their positions, so the host may give them any meaning. They travel as integers:
// pass integer or pointer values, never floating-point ones (x64 passes those in other
// registers, which the library does not forward). Arguments after the ninth are not forwarded.
// The result is passed back to the host unchanged.
using TraceRegistrar = std::intptr_t (*)(MessageTrace message, FormattedTrace formatted,
                                         ErrorTrace error, HostArgument a4, HostArgument a5,
                                         HostArgument a6, HostArgument a7, HostArgument a8,
                                         HostArgument a9);
using TraceUnregistrar = std::intptr_t (*)(MessageTrace message, HostArgument a2, HostArgument a3,
                                           HostArgument a4, HostArgument a5, HostArgument a6,
                                           HostArgument a7, HostArgument a8, HostArgument a9);

}  // namespace Hollin

// The trace exports of hollin.dll: C linkage, undecorated names.
extern "C" {

// Calls `registrar` with the three trace callbacks in the places of a2 and a3, then a4..a9
// unchanged, and returns its result. Nothing is recorded: registering twice hands out the same
// callbacks twice.
std::intptr_t RegisterTraces(Hollin::TraceRegistrar registrar, Hollin::HostArgument a2 = 0,
                             Hollin::HostArgument a3 = 0, Hollin::HostArgument a4 = 0,
                             Hollin::HostArgument a5 = 0, Hollin::HostArgument a6 = 0,
                             Hollin::HostArgument a7 = 0, Hollin::HostArgument a8 = 0,
                             Hollin::HostArgument a9 = 0);

// Calls `unregistrar` with the MessageTrace callback in place of itself, then a2..a9 unchanged,
// and returns its result. The handler and the pending events are not touched.
std::intptr_t UnregisterTraces(Hollin::TraceUnregistrar unregistrar, Hollin::HostArgument a2 = 0,
                               Hollin::HostArgument a3 = 0, Hollin::HostArgument a4 = 0,
                               Hollin::HostArgument a5 = 0, Hollin::HostArgument a6 = 0,
                               Hollin::HostArgument a7 = 0, Hollin::HostArgument a8 = 0,
                               Hollin::HostArgument a9 = 0);

// Installs `handler` in the one handler slot of the process (null empties it): it replaces the
// handler before it, for every thread and every registration, a C handler that
// hollin_set_event_handler (hollin/hollin.h) installed as well. Takes the plug-in lock, so it
// waits while another thread delivers. A non-null handler first receives every pending event,
// oldest first, on this thread, before the call returns. If it throws, it stays installed and
// the queue keeps every event, the delivered ones too, until the next call with a non-null
// handler delivers them all again, the same events with the same identifiers; a trace made in
// between goes to the installed handler at once, ahead of them. Called by the handler itself
// while pending events are being delivered to it, the change takes effect once that delivery is
// over (also when it ends in an exception), so that the queue is never disturbed under its own
// delivery: the remaining pending events still go to the handler that is receiving them.
// A flush keeps the queue's storage for the next round; FreeLibrary frees it.
void SetEventHandler(Hollin::EventHandler handler);

}  // extern "C"

// Function pointer types for hosts that load the library by name (GetProcAddress).
namespace Hollin {
using RegisterTracesFunction = decltype(&::RegisterTraces);
using UnregisterTracesFunction = decltype(&::UnregisterTraces);
using SetEventHandlerFunction = decltype(&::SetEventHandler);
}  // namespace Hollin
