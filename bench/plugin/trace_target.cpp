// The part of the trace target that both builds share: the counting handler and the one-time
// set-up; ConnectTarget (one file per build) decides where the traces go.

#include "trace_target.h"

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
  ConnectTarget(&Keep, &CountingHandler);
  return callback;
}

}  // namespace

Hollin::MessageTrace MessageTraceCallback() {
  static const Hollin::MessageTrace once = SetUp();
  return once;
}

std::uint64_t DeliveredEvents() { return delivered; }

}  // namespace TraceBench
