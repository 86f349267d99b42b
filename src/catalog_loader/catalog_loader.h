#pragma once
// Loading hollin.msg (catalog_loader/message_catalog_format.h) into a table of text pointers.
// The file is reached through a replaceable opener; the opener's definition is per platform:
// catalog_file_opener_win.cpp and catalog_file_opener_posix.cpp.

#include <cstdint>
#include <memory>

#include "core/text.h"
#include "errors/error.h"
#include "streams/file_object.h"

namespace Common {

// Opens a file of the catalog by name; null when it cannot be opened, with why in `*openError`
// when the opener knows.
using CatalogFileOpener = std::unique_ptr<si_file> (*)(const char* name, Error* openError);

// On Windows always Resources::OpenResourceFile, a file of the archive appended to the module.
// Null elsewhere: there is no archive, and tests install an opener of their own.
extern CatalogFileOpener catalogFileOpener;

// Reads the catalog file `fileName` into `table`, which has room for `expectedCount` pointers:
// entry i then points at its NUL-terminated text in `textBlock`, which receives the block at
// once, and the block is published as the catalog range of the error model. False, with the
// table all null and the range left alone, when there is no opener or file, the file is shorter
// than it says, its count is not `expectedCount`, an offset or text leaves the block, or the
// block cannot be allocated. The file's size is never asked: a catalog whose text block is up
// to 64 KB is read with three reads (header, offsets, text block); a larger block is read in
// pieces that double, so that its allocation follows the bytes that arrive. When the load fails,
// `*failure` (if given) receives why: the error of its fault (catalog_loader/catalog_fault.h),
// with the file's error, or the opener's when there is no file, as its reason. An error thrown by
// the opener propagates.
bool LoadMessageCatalog(const char* fileName, const WideChar** table, std::uint32_t expectedCount,
                        std::unique_ptr<unsigned char[]>& textBlock, Error* failure = nullptr);

}  // namespace Common
