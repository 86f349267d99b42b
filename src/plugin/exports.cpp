// The exported entry points. C linkage and undecorated names come from hollin/trace.h and
// hollin/error_text.h; the module definition file keeps them the library's only exports.

#include "errors/long_error_text.h"
#include "hollin/error_text.h"
#include "hollin/trace.h"
#include "plugin/exported_text.h"
#include "plugin/process_delivery.h"
#include "plugin/trace_callbacks.h"

namespace {
const Hollin::MessageTrace kMessageTrace = &Plugin::MessageTrace;
const Hollin::FormattedTrace kFormattedTrace = &Plugin::FormattedTrace;
const Hollin::ErrorTrace kErrorTrace = &Plugin::ErrorTrace;
}  // namespace

extern "C" {

// a2 and a3 are not forwarded: their places carry the second and third callbacks.
std::intptr_t RegisterTraces(Hollin::TraceRegistrar registrar, Hollin::HostArgument,
                             Hollin::HostArgument, Hollin::HostArgument a4, Hollin::HostArgument a5,
                             Hollin::HostArgument a6, Hollin::HostArgument a7,
                             Hollin::HostArgument a8, Hollin::HostArgument a9) {
  return registrar(kMessageTrace, kFormattedTrace, kErrorTrace, a4, a5, a6, a7, a8, a9);
}

std::intptr_t UnregisterTraces(Hollin::TraceUnregistrar unregistrar, Hollin::HostArgument a2,
                               Hollin::HostArgument a3, Hollin::HostArgument a4,
                               Hollin::HostArgument a5, Hollin::HostArgument a6,
                               Hollin::HostArgument a7, Hollin::HostArgument a8,
                               Hollin::HostArgument a9) {
  return unregistrar(kMessageTrace, a2, a3, a4, a5, a6, a7, a8, a9);
}

void SetEventHandler(Hollin::EventHandler handler) {
  Plugin::ProcessDelivery().SetEventHandler(handler);
}

// A null pointer is answered like a pointer to the empty handle.
Hollin::WideChar* GetLongErrorText(const Common::Error* error) {
  return Plugin::NewExportedText(error ? Common::BuildLongErrorText(*error) : Common::WideString());
}

void FreeExtendedErrorText(Hollin::WideChar* text) { Plugin::DeleteExportedText(text); }

}  // extern "C"
