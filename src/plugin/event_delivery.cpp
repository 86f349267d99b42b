#include "plugin/event_delivery.h"

#include "plugin/c_handles.h"

namespace Plugin {

void EventDelivery::DeliverEvent(JobManagement::JobMessageEvent& event) {
  Common::ScopedLock hold(&lock_);
  if (handler_.host) {
    handler_.host(&event);
  } else if (handler_.c) {
    handler_.c(Plugin::AsCEvent(event), handler_.context);
  } else {
    pending_.Append(event);
  }
}

void EventDelivery::SetEventHandler(Hollin::EventHandler handler) {
  Install(Handler{handler, nullptr, nullptr});
}

void EventDelivery::SetCEventHandler(hollin_event_handler handler, void* context) {
  Install(Handler{nullptr, handler, handler ? context : nullptr});
}

void EventDelivery::Install(const Handler& handler) {
  Common::ScopedLock hold(&lock_);
  if (flushing_) {
    handlerDeferred_ = true;
    deferredHandler_ = handler;
    return;
  }
  handler_ = handler;
  if (!handler_.IsEmpty()) FlushPendingEvents();
}

void EventDelivery::FlushPendingEvents() {
  if (pending_.empty()) return;
  flushing_ = true;
  struct EndOfFlush {
    EventDelivery* delivery;
    ~EndOfFlush() { delivery->EndFlush(); }
  } endOfFlush{this};
  // The handler cannot change during the flush, so every queued event goes to it directly and
  // nothing is appended while the queue is walked; a nested trace is delivered at once. The end
  // is read again after every event all the same.
  for (std::size_t i = 0; i < pending_.size(); ++i) DeliverEvent(pending_[i]);
  // Reached only when no handler call threw: otherwise every event stays queued for the next flush.
  pending_.Clear();
}

// On every way out of a flush: a handler set from inside it takes its place now.
void EventDelivery::EndFlush() {
  flushing_ = false;
  if (!handlerDeferred_) return;
  handler_ = deferredHandler_;
  handlerDeferred_ = false;
  deferredHandler_ = Handler();
}

void EventDelivery::Shutdown() {
  lock_.Dispose();
  Common::ScopedLock hold(&lock_);
  pending_.Release();
}

}  // namespace Plugin
