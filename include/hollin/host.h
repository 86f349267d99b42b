#pragma once
// Everything a host needs to use hollin.dll: the event record, the trace parameter record, the
// callback, registrar and export types, the long error text, and the error handle with its
// record. Each type says beside it who owns what, for how long, and from which threads it may
// be used; the lifecycle of the handler slot and the pending queue opens hollin/trace.h.
//
// The names they take in the global namespace: the namespaces Common, EventManagement,
// JobManagement and Hollin, the five exports RegisterTraces, UnregisterTraces, SetEventHandler,
// GetLongErrorText and FreeExtendedErrorText, and the HOLLIN_VERSION_ macros.

#include "hollin/error_handle.h"
#include "hollin/error_record.h"
#include "hollin/error_text.h"
#include "hollin/event.h"
#include "hollin/trace.h"
#include "hollin/uuid.h"
#include "hollin/version.h"
#include "hollin/wide_text.h"
