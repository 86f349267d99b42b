// The C interface's three traces: the trace callbacks themselves, each call's outcome turned
// into a status.

#include "hollin/hollin.h"
#include "plugin/c_handles.h"
#include "plugin/c_status.h"
#include "plugin/trace_callbacks.h"

// Both parameter records are the same 32 bytes, so the host's array is handed on as it is.
static_assert(
    sizeof(hollin_trace_parameter) == sizeof(Hollin::TraceParameter) &&
        offsetof(hollin_trace_parameter, kind) == offsetof(Hollin::TraceParameter, kind) &&
        offsetof(hollin_trace_parameter, value) == offsetof(Hollin::TraceParameter, value) &&
        offsetof(hollin_trace_parameter, reserved) == offsetof(Hollin::TraceParameter, reserved),
    "the C and C++ trace parameters share one layout");

extern "C" {

int32_t hollin_trace_message(uint32_t level, uint32_t module, uint32_t code,
                             const hollin_char* text, hollin_error** error) {
  return Plugin::StatusOf(error, [&] {
    if (text == nullptr) return HOLLIN_INVALID_ARGUMENT;
    Plugin::MessageTrace(level, module, code, text);
    return HOLLIN_OK;
  });
}

int32_t hollin_trace_formatted(uint32_t level, uint32_t module, uint32_t code,
                               const hollin_char* text, const hollin_trace_parameter* parameters,
                               int32_t count, hollin_error** error) {
  return Plugin::StatusOf(error, [&] {
    if (text == nullptr) return HOLLIN_INVALID_ARGUMENT;
    Plugin::FormattedTrace(level, module, code, text,
                           reinterpret_cast<const Hollin::TraceParameter*>(parameters), count);
    return HOLLIN_OK;
  });
}

int32_t hollin_trace_error(uint32_t level, const hollin_error* traced, hollin_error** error) {
  return Plugin::StatusOf(error, [&] {
    const Common::Error handle = Plugin::HandleOf(traced);
    Plugin::ErrorTrace(level, &handle);
    return HOLLIN_OK;
  });
}

}  // extern "C"
