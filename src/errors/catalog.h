#pragma once
// The message catalog as the rest of the library reads it: 992 wide texts addressed by index,
// all null until the catalog has been loaded from the archive appended to the module.

#include <cstddef>

#include "core/text.h"

namespace Common {

constexpr std::size_t kCatalogEntryCount = 992;

// The entries the library uses, by their index in the catalog.
enum class CatalogEntry : unsigned {
  kLibraryNotLoaded = 202,      // error 0x00000001
  kSymbolNotFound = 212,        // error 0x00000017
  kCodeCaption = 342,           // long error text: the code within the module
  kDetailsHeading = 343,        // long error text: the details section
  kParametersCaption = 344,     // long error text: the parameter line
  kLineInfoCaption = 345,       // long error text: the line tag
  kMessageCaption = 346,        // long error text: the message
  kModuleCaption = 347,         // long error text: the module
  kDiskFull = 430,              // error 0x00040004, a short write
  kEndOfFile = 433,             // error 0x00040002, a short read
  kFileNotFound = 441,          // error 0x00040011
  kReadFailed = 449,            // error 0x00040001
  kSeekFailed = 454,            // error 0x00040005
  kOperationUnsupported = 456,  // error 0x0004000E
};

// The one accessor of catalog texts: the entry's NUL-terminated text, or null while no catalog
// is loaded (an error made with it then carries an empty message).
const WideChar* CatalogText(CatalogEntry entry) noexcept;

// The table itself, for the loader that fills it: kCatalogEntryCount pointers.
const WideChar** CatalogTable() noexcept;

}  // namespace Common
