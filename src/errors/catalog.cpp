#include "errors/catalog.h"

namespace Common {
namespace {

// Filled once while the library is loaded, read without locks afterwards.
const WideChar* catalogTable[kCatalogEntryCount] = {};

}  // namespace

const WideChar* CatalogText(CatalogEntry entry) noexcept {
  return catalogTable[static_cast<unsigned>(entry)];
}

const WideChar** CatalogTable() noexcept { return catalogTable; }

}  // namespace Common
