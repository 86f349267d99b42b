#include "plugin/event_delivery.h"

namespace Plugin {
namespace {

// Marks a flush for its whole duration and, on every way out, installs a handler that was set
// from inside it.
class FlushScope {
 public:
  FlushScope(bool& flushing, bool& deferred, Hollin::EventHandler& deferredHandler,
             Hollin::EventHandler& handler)
      : flushing_(flushing), deferred_(deferred), deferredHandler_(deferredHandler), handler_(handler) {
    flushing_ = true;
  }
  ~FlushScope() {
    flushing_ = false;
    if (deferred_) {
      handler_ = deferredHandler_;
      deferred_ = false;
      deferredHandler_ = nullptr;
    }
  }
  FlushScope(const FlushScope&) = delete;
  FlushScope& operator=(const FlushScope&) = delete;

 private:
  bool& flushing_;
  bool& deferred_;
  Hollin::EventHandler& deferredHandler_;
  Hollin::EventHandler& handler_;
};

}  // namespace

void EventDelivery::DeliverEvent(JobManagement::JobMessageEvent& event) {
  Common::ScopedLock hold(&lock_);
  if (handler_) {
    handler_(&event);
  } else {
    pending_.Append(event);
  }
}

void EventDelivery::SetEventHandler(Hollin::EventHandler handler) {
  Common::ScopedLock hold(&lock_);
  if (flushing_) {
    handlerDeferred_ = true;
    deferredHandler_ = handler;
    return;
  }
  handler_ = handler;
  if (handler_) FlushPendingEvents();
}

void EventDelivery::FlushPendingEvents() {
  if (pending_.empty()) return;
  FlushScope scope(flushing_, handlerDeferred_, deferredHandler_, handler_);
  // The handler cannot change during the flush, so every queued event goes to it directly and
  // nothing is appended while the queue is walked; a nested trace is delivered at once. The end
  // is read again after every event all the same.
  for (std::size_t i = 0; i < pending_.size(); ++i) DeliverEvent(pending_[i]);
  // Reached only when no handler call threw: otherwise every event stays queued for the next flush.
  pending_.Clear();
}

void EventDelivery::Shutdown() {
  lock_.Dispose();
  Common::ScopedLock hold(&lock_);
  pending_.Release();
}

}  // namespace Plugin
