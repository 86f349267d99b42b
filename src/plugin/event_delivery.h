#pragma once
// Hands built events to the host's handler, or keeps copies of them until a handler arrives.
// One recursive lock guards the handler slot and the queue, and the handler is always called
// with it held: handler calls never overlap, and a handler may trace on its own thread.

#include <type_traits>

#include "core/non_copyable.h"
#include "core/recursive_lock.h"
#include "hollin/event.h"
#include "hollin/hollin.h"
#include "hollin/trace.h"
#include "plugin/pending_queue.h"

namespace Plugin {

class EventDelivery : private Common::NonCopyable {
 public:
  constexpr EventDelivery() = default;

  // To the handler at once, or a copy to the end of the queue. The caller keeps `event`.
  void DeliverEvent(JobManagement::JobMessageEvent& event);

  // Installs `handler` (null empties the slot); a non-null handler then receives every pending
  // event, oldest first, before this returns. Called from inside the handler while pending
  // events are being delivered, the change waits until that delivery is over: the queue is
  // walked in place and must neither grow nor be emptied under it.
  void SetEventHandler(Hollin::EventHandler handler);
  // The same for a C handler, which takes the slot with its context: the two kinds replace
  // each other.
  void SetCEventHandler(hollin_event_handler handler, void* context);

  // Unload: the lock is disposed, then pending events are destroyed without being delivered.
  void Shutdown();

 private:
  // What the slot holds: a C++ handler, a C handler with its context, or neither.
  struct Handler {
    Hollin::EventHandler host = nullptr;
    hollin_event_handler c = nullptr;
    void* context = nullptr;
    bool IsEmpty() const { return host == nullptr && c == nullptr; }
  };

  void Install(const Handler& handler);
  void FlushPendingEvents();
  void EndFlush();

  Common::RecursiveLock lock_;
  Handler handler_;
  // Growth of the queue moves the waiting events rather than copying each of them.
  static_assert(std::is_nothrow_move_constructible<JobManagement::JobMessageEvent>::value,
                "queue growth relies on a move that cannot fail");
  PendingQueue<JobManagement::JobMessageEvent> pending_;
  bool flushing_ = false;
  bool handlerDeferred_ = false;
  Handler deferredHandler_;
};

}  // namespace Plugin
