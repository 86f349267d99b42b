#pragma once
// The packed copy of a job message's payload that every event carries in `packedData`: the
// "PackedObject" packet with the fields "Module" and "ErrorCode", as XML text with a byte-order
// mark and a declaration.

#include <vector>

#include "hollin/event.h"

namespace JobManagement {

// Replaces the contents of `packedData` with the packet of `payload`. Errors of the serializer
// and allocation failures leave through the caller; a failure while closing the object is
// reported at level 4 instead.
void PackJobMessageData(const JobMessageEventData& payload, std::vector<unsigned char>& packedData);

}  // namespace JobManagement
