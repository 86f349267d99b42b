// Native: the library's portable code linked into the benchmark, entered through the same
// exports that hollin.dll has.

#include "trace_target.h"

#include "plugin/process_delivery.h"

namespace TraceBench {
namespace {

std::uint64_t delivered = 0;  // written under the plug-in lock only
void CountingHandler(EventManagement::Event*) { ++delivered; }

Hollin::MessageTrace callback = nullptr;
std::intptr_t Keep(Hollin::MessageTrace message, Hollin::FormattedTrace, Hollin::ErrorTrace,
                   Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument,
                   Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument) {
  callback = message;
  return 0;
}

Hollin::MessageTrace SetUp() {
  Plugin::StartProcessDelivery();
  RegisterTraces(&Keep);
  SetEventHandler(&CountingHandler);
  return callback;
}

}  // namespace

Hollin::MessageTrace MessageTraceCallback() {
  static const Hollin::MessageTrace once = SetUp();
  return once;
}

std::uint64_t DeliveredEvents() { return delivered; }

}  // namespace TraceBench
