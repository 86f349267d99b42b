// Native: the library's portable code linked into the benchmark, entered through the same
// exports that hollin.dll has.

#include "trace_target.h"

#include "plugin/process_delivery.h"

namespace TraceBench {

void ConnectTarget(Hollin::TraceRegistrar registrar, Hollin::EventHandler handler) {
  Plugin::StartProcessDelivery();
  RegisterTraces(registrar);
  SetEventHandler(handler);
}

}  // namespace TraceBench
