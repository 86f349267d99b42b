#pragma once
// Random version-4 identifiers and their text form.

#include <cstddef>
#include <cstdint>
#include <string>

// The type itself is part of the event record and so of the host contract.
#include "hollin/uuid.h"

namespace Common {

// Fills `uuid` with random bytes and sets the version (4) and variant (10) bits.
void GenerateUuid(Uuid& uuid);

// 36 upper-case hexadecimal characters, 8-4-4-4-12, no braces. data1 to data3 are printed as
// numbers, the bytes of data4 in storage order.
std::string FormatUuid(const Uuid& uuid);

}  // namespace Common
