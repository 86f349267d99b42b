// The part of the trace target that both builds share: the counting handler and the one-time
// set-up; ConnectTarget (one file per build) decides where the traces go.

#include "trace_target.h"

namespace TraceBench {
namespace {

std::uint64_t delivered = 0;  // written under the plug-in lock only
void CountingHandler(EventManagement::Event*) { ++delivered; }

TraceTarget target;
std::intptr_t Keep(Hollin::MessageTrace message, Hollin::FormattedTrace, Hollin::ErrorTrace error,
                   Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument,
                   Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument) {
  target.message = message;
  target.error = error;
  return 0;
}

bool SetUp() {
  ConnectTarget(&Keep, &CountingHandler, target);
  return true;
}

}  // namespace

const TraceTarget& Target() {
  static const bool once = SetUp();
  (void)once;
  return target;
}

std::uint64_t DeliveredEvents() { return delivered; }

}  // namespace TraceBench
