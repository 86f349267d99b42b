#include "catalog_loader/catalog_start_up.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "catalog_loader/catalog_loader.h"
#include "errors/catalog.h"
#include "errors/error.h"
#include "streams/stream_errors.h"

namespace Common {
namespace {

constexpr char kCatalogFileName[] = "hollin.msg";
constexpr std::uint64_t kTagCatalogNotLoaded = 0x4D534743'00000001;

// A plain pointer, not an owner with a destructor: the block is freed by the stop step, never
// at process exit.
unsigned char* loadedTextBlock = nullptr;

}  // namespace

void StartMessageCatalog() {
  std::unique_ptr<unsigned char[]> block;
  Error why;
  if (!LoadMessageCatalog(kCatalogFileName, CatalogTable(),
                          static_cast<std::uint32_t>(kCatalogEntryCount), block, &why)) {
    // A failed read, which only the start-up sequence sees: the load of the library fails with
    // it, and why the catalog was refused is its reason.
    Error failure(kTagCatalogNotLoaded, kStreamReadFailedCode);
    SetReason(failure, why);
    throw failure;
  }
  loadedTextBlock = block.release();
}

void StopMessageCatalog() noexcept {
  SetCatalogTextRange(nullptr, nullptr);
  std::fill_n(CatalogTable(), kCatalogEntryCount, nullptr);
  delete[] loadedTextBlock;
  loadedTextBlock = nullptr;
}

}  // namespace Common
