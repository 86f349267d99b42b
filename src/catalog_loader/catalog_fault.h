#pragma once
// Why the catalog loader refused hollin.msg, and the error it records for it.

#include <cstdint>

#include "errors/error.h"

namespace Common {

// Every fault with its error code and its short English description: the catalog that would
// give a text of its own is the one that could not be loaded.
#define HOLLIN_CATALOG_FAULTS(FAULT)                                                               \
  FAULT(kNoOpener, 0x00040201, "no opener of the catalog's file is installed")                     \
  FAULT(kNotOpened, 0x00040202, "the catalog's file could not be opened")                          \
  FAULT(kHeaderUnread, 0x00040203, "the catalog's header could not be read whole")                 \
  FAULT(kWrongCount, 0x00040204,                                                                   \
        "the catalog holds another number of entries than the library's 992")                      \
  FAULT(kOffsetsUnread, 0x00040205, "the catalog's offsets could not be read whole")               \
  FAULT(kNoMemory, 0x00040206, "not enough memory for the catalog's text block")                   \
  FAULT(kTextBlockUnread, 0x00040207, "the catalog's text block could not be read whole")          \
  FAULT(kOddOffset, 0x00040208, "an entry's text starts between two 16-bit units")                 \
  FAULT(kTextOutsideBlock, 0x00040209,                                                             \
        "an entry's text starts outside the text block or does not end inside it")

enum class CatalogFault {
  kNone,
#define HOLLIN_CATALOG_FAULT_NAME(name, code, description) name,
  HOLLIN_CATALOG_FAULTS(HOLLIN_CATALOG_FAULT_NAME)
#undef HOLLIN_CATALOG_FAULT_NAME
};

// The error for `fault` in loading the file `fileName`: the fault's code, its description as
// message, the file's name as "token", and `cause` (the file's or its opener's error, possibly
// empty) as reason.
Error MakeCatalogError(CatalogFault fault, const char* fileName, const Error& cause) noexcept;

}  // namespace Common
