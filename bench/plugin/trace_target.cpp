// The part of the trace target that both builds share: the counting handler and the one-time
// set-up; ConnectTarget (one file per build) decides where the traces go.

#include "trace_target.h"

#include "core/text.h"

namespace TraceBench {
namespace {

std::uint64_t delivered = 0;  // written under the plug-in lock only
void CountingHandler(EventManagement::Event*) { ++delivered; }

TraceTarget target;
std::intptr_t Keep(Hollin::MessageTrace message, Hollin::FormattedTrace formatted,
                   Hollin::ErrorTrace error, Hollin::HostArgument, Hollin::HostArgument,
                   Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument,
                   Hollin::HostArgument) {
  target.message = message;
  target.formatted = formatted;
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

// Three errors with parameters: a library that cannot be loaded, because a function is missing
// from a component, because of a Windows error.
const Common::Error& ThreeErrorChain() {
  static const Common::Error chain = [] {
    const Common::WideChar* path = HOLLIN_WIDE("C:\\Program Files\\Velmora\\Common\\icu38.dll");
    Common::Error cause = Common::MakePathError(0x4C4F414400000002, 0x00140FA2, path, "u_init");
    Common::SetWindowsReason(cause, 127);
    Common::Error error = Common::MakeTokenError(
        0x4C4F414400000001, 1, HOLLIN_WIDE("Cannot load the dynamic library."), path);
    Common::SetReason(error, cause);
    return error;
  }();
  return chain;
}

}  // namespace TraceBench
