#pragma once
// Where the trace benchmark sends its traces: the library linked in (native build) or the real
// hollin.dll loaded by path (Windows build). Both install a handler that only counts.

#include <cstdint>

#include "hollin/trace.h"

namespace TraceBench {

// Sets the target up once (idempotent) and returns its MessageTrace callback.
Hollin::MessageTrace MessageTraceCallback();
// Events that reached the counting handler so far.
std::uint64_t DeliveredEvents();

// Per build: registers with `registrar` and installs `handler` in the target.
void ConnectTarget(Hollin::TraceRegistrar registrar, Hollin::EventHandler handler);

}  // namespace TraceBench
