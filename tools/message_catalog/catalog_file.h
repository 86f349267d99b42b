#pragma once
// hollin.msg as the build writes it (catalog_loader/message_catalog_format.h).

#include <vector>

#include "core/text.h"

namespace MessageCatalog {

// The file for `texts`, one per entry in index order. Identical texts are stored once, in the
// order of their first entry, so every empty entry shares one terminator.
std::vector<unsigned char> EncodeCatalogFile(const std::vector<Common::WideString>& texts);

}  // namespace MessageCatalog
