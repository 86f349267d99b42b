#pragma once
// What trace-host does without a script: traces queued before any handler exists, the handler
// installed, then a script of messages, formatted messages and errors run from two threads.

#include <string>

#include "hollin/host.h"
#include "script_run.h"

namespace TraceHost {

// `narrate` tells what happens next; `handler` is installed after the queued traces and removed
// at the end. An exception from a trace call passes through.
void RunDemo(const TraceCallbacks& callbacks, Hollin::SetEventHandlerFunction setEventHandler,
             Hollin::EventHandler handler, void (*narrate)(const std::string& text));

}  // namespace TraceHost
