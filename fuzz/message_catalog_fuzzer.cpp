// hollin.msg is read from the archive appended to the module, which anyone can replace. Whatever
// the bytes, the load either fails and leaves every entry null, or succeeds with every entry a
// text that ends inside the text block; never a read outside the file or the block.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "catalog_loader/catalog_loader.h"
#include "catalog_loader/catalog_start_up.h"
#include "errors/catalog.h"
#include "streams/buf_ifile.h"

namespace {

using Common::WideChar;

const std::uint8_t* input = nullptr;
std::size_t inputSize = 0;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Reads the fuzzer's bytes in place: ASan sees any read beyond them.
std::unique_ptr<Common::si_file> OpenInput(const char*, Common::Error*) {
  return std::make_unique<Common::buf_ifile<unsigned char>>(input, inputSize, false);
}

bool LoadInput() {
  try {
    Common::StartMessageCatalog();
    return true;
  } catch (const Common::Error&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  input = data;
  inputSize = size;
  Common::catalogFileOpener = &OpenInput;
  const WideChar** table = Common::CatalogTable();

  if (LoadInput()) {
    // The block is a heap allocation of its own, so a text running past it is an ASan report.
    for (std::size_t i = 0; i < Common::kCatalogEntryCount; ++i) {
      Check(table[i] != nullptr);
      (void)std::char_traits<WideChar>::length(table[i]);
    }
    const Common::Error error(1, 0x00040004, Common::CatalogText(Common::CatalogEntry::kDiskFull));
    Check(error.Message() == Common::WideString(table[430]));
  } else {
    for (std::size_t i = 0; i < Common::kCatalogEntryCount; ++i) Check(table[i] == nullptr);
  }
  Common::StopMessageCatalog();
  return 0;
}
