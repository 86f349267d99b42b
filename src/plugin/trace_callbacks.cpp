#include "plugin/trace_callbacks.h"

#include <utility>

#include "core/time_value.h"
#include "errors/error.h"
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
  // The handle may be a host's: read it only through its record's own table.
  const Common::ErrorRecord* record = error ? error->Record() : nullptr;
  Common::WideString text;
  if (record) record->kind->GetMessage(record, text);
  const std::uint32_t errorCode = record ? record->code : 0;
  BuildAndDeliver(level, errorCode >> 16, errorCode & 0xFFFF, std::move(text));
}

}  // namespace Plugin
