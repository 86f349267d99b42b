#pragma once
// The one event delivery of the loaded library and the spare buffers of its traces: made at
// start-up, taken down at unload, never touched by static constructors or destructors.

#include "plugin/event_delivery.h"
#include "plugin/trace_buffers.h"

namespace Plugin {

// An empty handler slot, an empty queue and spare buffers without storage, from now on.
void StartProcessDelivery();
// Disposes the lock and destroys pending events without delivering them, then frees the
// storage that the spare buffers kept.
void StopProcessDelivery();
EventDelivery& ProcessDelivery();
SpareTraceBuffers& ProcessSpareBuffers();

}  // namespace Plugin
