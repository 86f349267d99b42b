#pragma once
// The one event delivery of the loaded library: made at start-up, taken down at unload, never
// touched by static constructors or destructors.

#include "plugin/event_delivery.h"

namespace Plugin {

// An empty handler slot and an empty queue, from now on.
void StartProcessDelivery();
// Disposes the lock and destroys pending events without delivering them.
void StopProcessDelivery();
EventDelivery& ProcessDelivery();

}  // namespace Plugin
