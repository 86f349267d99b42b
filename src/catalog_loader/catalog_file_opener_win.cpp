// Windows: the catalog comes from the archive appended to the library's own module.

#include "catalog_loader/catalog_loader.h"
#include "resource_binding/bound_files_win.h"

namespace Common {

CatalogFileOpener catalogFileOpener = &Resources::OpenResourceFile;

}  // namespace Common
