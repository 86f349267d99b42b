#include "plugin/trace_callbacks.h"

#include <stdexcept>

#include "core/time_value.h"
#include "errors/error.h"
#include "errors/long_error_text.h"
#include "plugin/process_delivery.h"
#include "plugin/trace_buffers.h"
#include "plugin/trace_levels.h"
#include "plugin/trace_render.h"

namespace Plugin {
namespace {

// Level, message and time stamp are set in this order, after the identifier and the payload.
// The event's message and packed data are the trace's buffers, lent for the delivery and taken
// back after it, however the handler returns, so that their storage serves the next trace.
void BuildAndDeliver(std::uint32_t level, std::uint32_t module, std::uint32_t code,
                     TraceBuffers& buffers) {
  JobManagement::JobMessageEvent event(JobManagement::JobMessageEventData{module, code},
                                       buffers.packed);
  struct TakeBack {
    JobManagement::JobMessageEvent& event;
    TraceBuffers& buffers;
    ~TakeBack() {
      event.packedData.swap(buffers.packed);
      event.message.swap(buffers.text);
    }
  } takeBack{event, buffers};
  event.level = EventLevel(level);
  event.message.swap(buffers.text);
  event.timeStamp = Common::CurrentSecondsSince1970();
  ProcessDelivery().DeliverEvent(event);
}

}  // namespace

void MessageTrace(std::uint32_t level, std::uint32_t module, std::uint32_t code,
                  const Common::WideChar* text) {
  if (IsIgnoredLevel(level)) return;
  // As a string made from a null pointer does.
  if (text == nullptr) throw std::logic_error("trace text is null");
  const BorrowedTraceBuffers buffers(ProcessSpareBuffers());
  buffers->text.assign(text);
  BuildAndDeliver(level, module, code, *buffers);
}

void FormattedTrace(std::uint32_t level, std::uint32_t module, std::uint32_t code,
                    const Common::WideChar* text, const Hollin::TraceParameter* parameters,
                    std::int32_t count) {
  if (IsIgnoredLevel(level)) return;
  const BorrowedTraceBuffers buffers(ProcessSpareBuffers());
  RenderTraceText(buffers->text, text, parameters, count);
  BuildAndDeliver(level, module, code, *buffers);
}

void ErrorTrace(std::uint32_t level, const Common::Error* error) {
  if (IsIgnoredLevel(level)) return;
  // The handle may be a host's: it is only read, through its record's own table.
  const Common::Error empty;
  const Common::Error& handle = error ? *error : empty;
  const BorrowedTraceBuffers buffers(ProcessSpareBuffers());
  Common::BuildLongErrorText(handle, buffers->text, buffers->scratch);
  BuildAndDeliver(level, handle.Module(), handle.CodeInModule(), *buffers);
}

}  // namespace Plugin
