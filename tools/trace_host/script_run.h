#pragma once
// Runs a parsed script through the library's trace callbacks.

#include <cstdint>
#include <vector>

#include "hollin/host.h"
#include "script.h"

namespace TraceHost {

struct TraceCallbacks {
  Hollin::MessageTrace message = nullptr;
  Hollin::FormattedTrace formatted = nullptr;
  Hollin::ErrorTrace error = nullptr;
};

// `threads` threads, started together, each making every call of the script in order,
// `repeat` times over; the parameter and error records of a call are built for it and released
// after it. The first exception that a thread meets stops that thread and is
// raised again here once all threads have ended.
void RunScript(const std::vector<ScriptCall>& calls, const TraceCallbacks& callbacks,
               std::uint32_t threads, std::uint32_t repeat);

}  // namespace TraceHost
