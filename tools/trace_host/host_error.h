#pragma once
// The host's own error records: a record type with its own operation table, as the contract
// allows, answering the message and parameters of a script's error.

#include <vector>

#include "hollin/host.h"
#include "script.h"

namespace TraceHost {

// A handle on a new chain of records, `chain[0]` first, each later one the reason of the one
// before; an empty chain gives the empty handle.
Common::Error MakeHostError(const std::vector<ScriptedError>& chain);

}  // namespace TraceHost
