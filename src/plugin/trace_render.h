#pragma once
// Turns a formatted trace's text and typed parameters into the event's message:
//   text; name1="value1", name2="value2"
// Nothing is escaped; narrow names and values are read as Latin-1.

#include <cstdint>

#include "core/text.h"
#include "hollin/trace.h"

namespace Plugin {

// `text` is required: null throws std::logic_error. A null `parameters` or a count of 0 gives
// the text alone; a negative count gives the text followed by "; ". Replaces the contents of
// `out`, in its own storage when that has room.
void RenderTraceText(Common::WideString& out, const Common::WideChar* text,
                     const Hollin::TraceParameter* parameters, std::int32_t count);
// The same into a new string.
Common::WideString RenderTraceText(const Common::WideChar* text,
                                   const Hollin::TraceParameter* parameters, std::int32_t count);

// The value's text by its kind; an unknown kind gives an empty text.
Common::WideString RenderTraceValue(const Hollin::TraceParameter& parameter);

}  // namespace Plugin
