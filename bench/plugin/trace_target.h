#pragma once
// Where the trace benchmark sends its traces and errors: the library linked in (native build) or
// the real hollin.dll loaded by path (Windows build). Both install a handler that only counts.

#include <cstdint>

#include "errors/error.h"
#include "hollin/error_text.h"
#include "hollin/trace.h"

namespace TraceBench {

struct TraceTarget {
  Hollin::MessageTrace message = nullptr;
  Hollin::FormattedTrace formatted = nullptr;
  Hollin::ErrorTrace error = nullptr;
  Hollin::GetLongErrorTextFunction getLongErrorText = nullptr;
  Hollin::FreeExtendedErrorTextFunction freeExtendedErrorText = nullptr;
};

// Sets the target up once (idempotent) and returns its callbacks and error text exports.
const TraceTarget& Target();
// Events that reached the counting handler so far.
std::uint64_t DeliveredEvents();
// Three errors with parameters, the error that the error-path benchmarks trace.
const Common::Error& ThreeErrorChain();

// Per build: registers with `registrar`, installs `handler` and fills in the error text
// exports of `target`.
void ConnectTarget(Hollin::TraceRegistrar registrar, Hollin::EventHandler handler,
                   TraceTarget& target);

}  // namespace TraceBench
