#include "plugin/process_delivery.h"

#include <new>

namespace Plugin {
namespace {
// Plain static storage: no constructor runs before start-up and no destructor at process exit.
alignas(EventDelivery) unsigned char deliveryStorage[sizeof(EventDelivery)];
EventDelivery* delivery = nullptr;
}  // namespace

void StartProcessDelivery() { delivery = new (deliveryStorage) EventDelivery; }

void StopProcessDelivery() {
  if (!delivery) return;
  delivery->Shutdown();
  delivery->~EventDelivery();
  delivery = nullptr;
}

EventDelivery& ProcessDelivery() { return *delivery; }

}  // namespace Plugin
