#ifndef HOLLIN_HOLLIN_H
#define HOLLIN_HOLLIN_H
/* The C interface of hollin.dll, for every host that cannot read the C++ record in place: C,
 * Rust, C#, C++ built with Microsoft's compiler or against another standard library. It is C99
 * and C++, needs only <stddef.h> and <stdint.h>, and never lets a C++ exception out: every call
 * returns a status and hands its results through out-parameters.
 *
 * Names: every function and type starts with hollin_, every constant and macro with HOLLIN_.
 * Text is UTF-16: hollin_char is 16 bits (wchar_t for every Windows compiler in C++, uint16_t in
 * C, which Windows C compilers also use for wchar_t, so L"..." needs no cast there). Texts the
 * library gives are a pointer and a length in UTF-16 units, with a terminator after them too.
 *
 * Threads: every call may be made from any thread, at once, unless its comment says otherwise.
 * The handler slot and the pending queue are those of the C++ interface (hollin/trace.h): one
 * per process, shared by both faces, with the same lock and the same delivery order. */

#include <stddef.h>
#include <stdint.h>

#if defined(__cplusplus)
#define HOLLIN_STATIC_ASSERT(condition, name) static_assert(condition, #name)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define HOLLIN_STATIC_ASSERT(condition, name) _Static_assert(condition, #name)
#else
/* C99 has no static assertion: an array of negative size stops the compiler instead. */
#define HOLLIN_STATIC_ASSERT(condition, name)                                                      \
  typedef char hollin_assert_##name[(condition) ? 1 : -1]
#endif

#if defined(__cplusplus) && defined(_WIN32)
typedef wchar_t hollin_char;
#elif defined(__cplusplus)
typedef char16_t hollin_char; /* the library's own Linux build, where wchar_t is 32 bits */
#else
typedef uint16_t hollin_char;
#endif
HOLLIN_STATIC_ASSERT(sizeof(hollin_char) == 2, hollin_char_is_one_utf16_unit);

#ifdef __cplusplus
extern "C" {
#endif

/* Statuses, the result of every call. Only HOLLIN_ERROR gives an error object, through the
 * call's `error` out-parameter. */
enum hollin_status {
  HOLLIN_OK = 0,
  HOLLIN_OUT_OF_MEMORY = 1,    /* nothing was delivered; the library stays usable */
  HOLLIN_INVALID_ARGUMENT = 2, /* a required pointer was null, or a value out of range */
  HOLLIN_HANDLER_THREW = 3,    /* host code threw a C++ exception: a C++ event handler, or the
                                  operations of a C++ host's own error record */
  HOLLIN_ERROR = 4             /* the library raised an error; the call's `error` holds it */
};

/* Trace levels, as in hollin/trace.h: 1 is dropped, 2..5 arrive unchanged, every other level
 * arrives as 0. */
enum hollin_level {
  HOLLIN_LEVEL_NONE = 0,
  HOLLIN_LEVEL_IGNORED = 1,
  HOLLIN_LEVEL_DETAIL = 2,
  HOLLIN_LEVEL_INFORMATION = 3,
  HOLLIN_LEVEL_ERROR = 4,
  HOLLIN_LEVEL_CRITICAL = 5
};

/* An event, seen only inside a handler call; read it with hollin_event_read. */
typedef struct hollin_event hollin_event;

/* An error: reference-counted, immutable once made, usable from any thread. Each call that gives
 * one out gives a reference that its caller owns and releases with hollin_error_release. */
typedef struct hollin_error hollin_error;

/* ---- Reading an event ------------------------------------------------------------------------ */

/* The fields of one event. The caller sets `size` to sizeof(hollin_event_view) before the call,
 * so that a later library, whose view has grown at its end, fills only the fields the caller
 * knows. The pointers point into the event and are valid until the handler returns. */
typedef struct hollin_event_view {
  uint32_t size;              /* set by the caller */
  uint32_t record_version;    /* 1 */
  uint32_t type_group;        /* 4 */
  uint32_t type_code;         /* 5 */
  uint32_t level;             /* 0, or 2..5 */
  uint32_t module;            /* the trace's module; for an error, its code >> 16 */
  uint32_t code;              /* the trace's code; for an error, its code & 0xFFFF */
  uint32_t property_count;    /* properties, read with hollin_event_property; 0 today */
  uint8_t id[16];             /* the event's identifier, random version 4, in the record's byte
                                 order (first 32 bits, then two 16 bits, little-endian) */
  uint8_t aux_id1[16];        /* never set; all zero */
  uint8_t aux_id2[16];        /* never set; all zero */
  uint64_t time_stamp;        /* whole seconds since 1970-01-01 00:00 UTC */
  const hollin_char* message; /* the message, `message_length` units, then a terminator */
  size_t message_length;
  const uint8_t* packed_data; /* the payload as bytes (see hollin/event.h's packedData) */
  size_t packed_data_length;
} hollin_event_view;

HOLLIN_STATIC_ASSERT(offsetof(hollin_event_view, size) == 0, event_view_size);
HOLLIN_STATIC_ASSERT(offsetof(hollin_event_view, record_version) == 4, event_view_record_version);
HOLLIN_STATIC_ASSERT(offsetof(hollin_event_view, type_group) == 8, event_view_type_group);
HOLLIN_STATIC_ASSERT(offsetof(hollin_event_view, type_code) == 12, event_view_type_code);
HOLLIN_STATIC_ASSERT(offsetof(hollin_event_view, level) == 16, event_view_level);
HOLLIN_STATIC_ASSERT(offsetof(hollin_event_view, module) == 20, event_view_module);
HOLLIN_STATIC_ASSERT(offsetof(hollin_event_view, code) == 24, event_view_code);
HOLLIN_STATIC_ASSERT(offsetof(hollin_event_view, property_count) == 28, event_view_property_count);
HOLLIN_STATIC_ASSERT(offsetof(hollin_event_view, id) == 32, event_view_id);
HOLLIN_STATIC_ASSERT(offsetof(hollin_event_view, aux_id1) == 48, event_view_aux_id1);
HOLLIN_STATIC_ASSERT(offsetof(hollin_event_view, aux_id2) == 64, event_view_aux_id2);
HOLLIN_STATIC_ASSERT(offsetof(hollin_event_view, time_stamp) == 80, event_view_time_stamp);
HOLLIN_STATIC_ASSERT(offsetof(hollin_event_view, message) == 88, event_view_message);
HOLLIN_STATIC_ASSERT(offsetof(hollin_event_view, message_length) == 96, event_view_message_length);
HOLLIN_STATIC_ASSERT(offsetof(hollin_event_view, packed_data) == 104, event_view_packed_data);
HOLLIN_STATIC_ASSERT(offsetof(hollin_event_view, packed_data_length) == 112,
                     event_view_packed_data_length);
HOLLIN_STATIC_ASSERT(sizeof(hollin_event_view) == 120, event_view_is_120_bytes);

/* Fills `view` from `event`. INVALID_ARGUMENT when either is null or view->size is smaller than
 * this version's view; nothing is written then. Only inside the handler call that received
 * `event`, on its thread. In a C++ host a hollin_event* and the EventManagement::Event* of the
 * same event are one pointer, so a C++ handler's event may be read here too. */
int32_t hollin_event_read(const hollin_event* event, hollin_event_view* view);

/* The property at `index` (0 <= index < property_count, in name order): its name, 8-bit text,
 * and its value, UTF-16, each as pointer and length with a terminator after it, valid until the
 * handler returns. INVALID_ARGUMENT for a null pointer or an index out of range. As
 * hollin_event_read for threads. */
int32_t hollin_event_property(const hollin_event* event, size_t index, const char** name,
                              size_t* name_length, const hollin_char** value, size_t* value_length);

/* ---- The handler ----------------------------------------------------------------------------- */

/* A C handler: called for every event with the `context` it was installed with, with the
 * plug-in lock held, on the thread that traced or that installed it, so calls never overlap. It
 * may read the event (hollin_event_read), trace on its own thread (the event arrives at once,
 * nested) and install another handler. It must not wait for another thread that traces or
 * installs a handler (both would wait for good), and must not throw or unwind through the
 * library. */
typedef void (*hollin_event_handler)(const hollin_event* event, void* context);

/* Installs `handler` with `context` in the process's one handler slot (null empties it),
 * replacing whatever handler was there: a C handler installed before, or a C++ handler that
 * SetEventHandler installed; SetEventHandler in turn replaces a C handler. A non-null handler
 * first receives every pending event, oldest first, on this thread, before the call returns.
 * Called from a handler while pending events are delivered to it, the change takes effect once
 * that delivery is over. The library keeps `context` and never reads it. Returns HOLLIN_OK. */
int32_t hollin_set_event_handler(hollin_event_handler handler, void* context);

/* ---- Traces ---------------------------------------------------------------------------------- */

/* In every trace, `text` is zero-terminated UTF-16 and only read during the call; null gives
 * INVALID_ARGUMENT and no event. The event goes to the installed handler before the call
 * returns, or into the pending queue while no handler is installed.
 * `error` may be null; otherwise *error is set to null, or, with HOLLIN_ERROR, to the library's
 * error, which the caller owns. A C++ handler's exception gives HOLLIN_HANDLER_THREW, except
 * std::bad_alloc (HOLLIN_OUT_OF_MEMORY) and a Common::Error (HOLLIN_ERROR, the error given). */

/* The event's message is a copy of `text`. */
int32_t hollin_trace_message(uint32_t level, uint32_t module, uint32_t code,
                             const hollin_char* text, hollin_error** error);

/* Value kinds of a trace parameter, as in hollin/trace.h; any other kind renders empty. */
enum hollin_parameter_kind {
  HOLLIN_PARAMETER_INT32 = 0,
  HOLLIN_PARAMETER_UINT32 = 1,
  HOLLIN_PARAMETER_FLOAT = 2,  /* 64-bit floating point */
  HOLLIN_PARAMETER_DOUBLE = 3, /* 64-bit floating point, rendered like FLOAT */
  HOLLIN_PARAMETER_WIDE_TEXT = 4,
  HOLLIN_PARAMETER_INT64 = 5,
  HOLLIN_PARAMETER_UINT64 = 6,
  HOLLIN_PARAMETER_NARROW_TEXT = 7, /* 8-bit text read as Latin-1 */
  HOLLIN_PARAMETER_BOOLEAN = 8      /* one byte, rendered as its decimal number */
};

/* One named parameter of a formatted trace: the 32-byte record of hollin/trace.h's
 * Hollin::TraceParameter. Texts are zero-terminated; a null text renders empty. */
typedef struct hollin_trace_parameter {
  const char* name; /* 8-bit text read as Latin-1; null adds no name */
  uint32_t kind;    /* a hollin_parameter_kind */
  uint32_t padding; /* not read */
  union {
    int32_t int32;
    uint32_t uint32;
    double real;
    const hollin_char* wide;
    int64_t int64;
    uint64_t uint64;
    const char* narrow;
    uint8_t boolean;
  } value;
  uint64_t reserved; /* not read */
} hollin_trace_parameter;

HOLLIN_STATIC_ASSERT(offsetof(hollin_trace_parameter, name) == 0, trace_parameter_name);
HOLLIN_STATIC_ASSERT(offsetof(hollin_trace_parameter, kind) == 8, trace_parameter_kind);
HOLLIN_STATIC_ASSERT(offsetof(hollin_trace_parameter, padding) == 12, trace_parameter_padding);
HOLLIN_STATIC_ASSERT(offsetof(hollin_trace_parameter, value) == 16, trace_parameter_value);
HOLLIN_STATIC_ASSERT(offsetof(hollin_trace_parameter, reserved) == 24, trace_parameter_reserved);
HOLLIN_STATIC_ASSERT(sizeof(hollin_trace_parameter) == 32, trace_parameter_is_32_bytes);

/* The message is `text`, then "; " and each parameter as name="value", separated by ", ", as
 * hollin/trace.h's FormattedTrace describes. `parameters` is the caller's and read during the
 * call only; a null `parameters` or a count of 0 gives `text` alone. */
int32_t hollin_trace_formatted(uint32_t level, uint32_t module, uint32_t code,
                               const hollin_char* text, const hollin_trace_parameter* parameters,
                               int32_t count, hollin_error** error);

/* The message is the long text of `traced` (hollin_error_long_text), module and code come from
 * its code; null traces code 0 with an empty message. `traced` is only read. */
int32_t hollin_trace_error(uint32_t level, const hollin_error* traced, hollin_error** error);

/* ---- Errors ---------------------------------------------------------------------------------- */

/* Makes an error of the caller's: `code` (module number in the high 16 bits; 0 is no error and
 * gives INVALID_ARGUMENT), `message` (zero-terminated, required), an optional `reason` (null for
 * none; the new error takes a reference of its own, the caller keeps its one), and
 * `parameter_count` named parameters shown in the long text in this order: names[i] is 8-bit
 * text without a comma, non-empty, values[i] UTF-16; all are copied. names and values may be
 * null when the count is 0. *made receives the new error, which the caller owns. */
int32_t hollin_error_make(uint32_t code, const hollin_char* message, const hollin_error* reason,
                          const char* const* names, const hollin_char* const* values,
                          size_t parameter_count, hollin_error** made);

/* One more reference to `error`, for another owner; null does nothing. Never fails. */
void hollin_error_add_ref(hollin_error* error);

/* Gives back one reference; the error is freed with its last one. Null does nothing. */
void hollin_error_release(hollin_error* error);

/* The error's code. */
int32_t hollin_error_code(const hollin_error* error, uint32_t* code);

/* The error's reason (cause): a new reference the caller owns, or null when it has none. */
int32_t hollin_error_reason(const hollin_error* error, hollin_error** reason);

/* The error's own message as a new text, `*length` units then a terminator, that the caller
 * owns and gives back to FreeExtendedErrorText. On failure *text is null. */
int32_t hollin_error_message(const hollin_error* error, hollin_char** text, size_t* length);

/* The long text of the error (its message, then one block per error of its reason chain with
 * code, module, line tag, parameters and message, in the catalog's language), as GetLongErrorText
 * gives it; null gives an empty text. Owned by the caller, given back to FreeExtendedErrorText. */
int32_t hollin_error_long_text(const hollin_error* error, hollin_char** text, size_t* length);

/* Gives back a text from hollin_error_message or hollin_error_long_text (or GetLongErrorText);
 * null does nothing. The same export as hollin/error_text.h declares for C++ hosts. */
void FreeExtendedErrorText(hollin_char* text);

/* ---- The library ----------------------------------------------------------------------------- */

/* The version of the loaded hollin.dll. Compare it with the HOLLIN_VERSION_ macros of the
 * hollin/version.h the host was built with: the same major and minor version are compatible. */
int32_t hollin_version(uint32_t* major, uint32_t* minor, uint32_t* patch);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* HOLLIN_HOLLIN_H */
