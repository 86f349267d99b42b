#pragma once
// The C interface's opaque types are the library's own objects: an event is the job message
// event, an error is the error record. Only the pointer changes type at the boundary.

#include "errors/error.h"
#include "hollin/event.h"
#include "hollin/hollin.h"

namespace Plugin {

inline const hollin_event* AsCEvent(const JobManagement::JobMessageEvent& event) {
  return reinterpret_cast<const hollin_event*>(&event);
}

inline const JobManagement::JobMessageEvent& FromCEvent(const hollin_event* event) {
  return *reinterpret_cast<const JobManagement::JobMessageEvent*>(event);
}

inline Common::ErrorRecord* FromCError(const hollin_error* error) {
  return reinterpret_cast<Common::ErrorRecord*>(const_cast<hollin_error*>(error));
}

// A new handle on the record, for the library's side of a call.
inline Common::Error HandleOf(const hollin_error* error) {
  return Common::Error::FromRecord(FromCError(error));
}

// Hands the handle's reference to the caller.
inline hollin_error* GiveToCaller(Common::Error error) {
  return reinterpret_cast<hollin_error*>(error.Detach());
}

}  // namespace Plugin
