#include "plugin/process_delivery.h"

#include <new>

namespace Plugin {
namespace {
// Plain static storage: no constructor runs before start-up and no destructor at process exit.
alignas(EventDelivery) unsigned char deliveryStorage[sizeof(EventDelivery)];
EventDelivery* delivery = nullptr;
alignas(SpareTraceBuffers) unsigned char sparesStorage[sizeof(SpareTraceBuffers)];
SpareTraceBuffers* spares = nullptr;
}  // namespace

void StartProcessDelivery() {
  spares = new (sparesStorage) SpareTraceBuffers;
  delivery = new (deliveryStorage) EventDelivery;
}

void StopProcessDelivery() {
  if (!delivery) return;
  delivery->Shutdown();
  delivery->~EventDelivery();
  delivery = nullptr;
  spares->~SpareTraceBuffers();
  spares = nullptr;
}

EventDelivery& ProcessDelivery() { return *delivery; }

SpareTraceBuffers& ProcessSpareBuffers() { return *spares; }

}  // namespace Plugin
