// POSIX: no module carries an archive here; tests install an opener over memory.

#include "catalog_loader/catalog_loader.h"

namespace Common {

CatalogFileOpener catalogFileOpener = nullptr;

}  // namespace Common
