#include "plugin/trace_callbacks.h"

#include <utility>

#include "core/time_value.h"
#include "errors/error.h"
#include "errors/long_error_text.h"
#include "plugin/process_delivery.h"
#include "plugin/trace_levels.h"
#include "plugin/trace_render.h"

namespace Plugin {
namespace {

// Level, message and time stamp are set in this order, after the identifier and the payload.
void BuildAndDeliver(std::uint32_t level, std::uint32_t module, std::uint32_t code,
                     Common::WideString message) {
  JobManagement::JobMessageEvent event(JobManagement::JobMessageEventData{module, code});
  event.level = EventLevel(level);
  event.message = std::move(message);
  event.timeStamp = Common::CurrentSecondsSince1970();
  ProcessDelivery().DeliverEvent(event);
}

}  // namespace

void MessageTrace(std::uint32_t level, std::uint32_t module, std::uint32_t code,
                  const Common::WideChar* text) {
  if (IsIgnoredLevel(level)) return;
  BuildAndDeliver(level, module, code, Common::WideString(text));
}

void FormattedTrace(std::uint32_t level, std::uint32_t module, std::uint32_t code,
                    const Common::WideChar* text, const Hollin::TraceParameter* parameters,
                    std::int32_t count) {
  if (IsIgnoredLevel(level)) return;
  BuildAndDeliver(level, module, code, RenderTraceText(text, parameters, count));
}

void ErrorTrace(std::uint32_t level, const Common::Error* error) {
  if (IsIgnoredLevel(level)) return;
  // The handle may be a host's: it is only read, through its record's own table.
  const Common::Error empty;
  const Common::Error& handle = error ? *error : empty;
  Common::WideString text = Common::BuildLongErrorText(handle);
  BuildAndDeliver(level, handle.Module(), handle.CodeInModule(), std::move(text));
}

}  // namespace Plugin
