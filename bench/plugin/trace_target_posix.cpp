// POSIX: the library's portable code linked into the benchmark, entered through the same exports
// that hollin.dll has, after the start-up steps that the portable code needs.

#include "trace_target.h"

#include "errors/long_error_text.h"
#include "plugin/process_delivery.h"

namespace TraceBench {

void ConnectTarget(Hollin::TraceRegistrar registrar, Hollin::EventHandler handler,
                   TraceTarget& target) {
  Plugin::StartProcessDelivery();
  Common::MakeSeparatorLine();
  RegisterTraces(registrar);
  SetEventHandler(handler);
  target.getLongErrorText = &GetLongErrorText;
  target.freeExtendedErrorText = &FreeExtendedErrorText;
}

}  // namespace TraceBench
