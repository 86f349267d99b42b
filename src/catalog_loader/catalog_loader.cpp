#include "catalog_loader/catalog_loader.h"

#include <algorithm>
#include <new>
#include <utility>

#include "catalog_loader/catalog_fault.h"
#include "catalog_loader/message_catalog_format.h"
#include "core/byte_order.h"
#include "errors/error.h"
#include "streams/read_exactly.h"

namespace Common {
namespace {

// The offsets are read into the upper half of the table and widened into pointers in place.
static_assert(sizeof(const WideChar*) == 2 * kMessageCatalogOffsetSize,
              "each entry's pointer has room for two offsets");

// The number of bytes of `block` up to and including its last 16-bit zero, 0 when there is
// none. A text that starts at an even offset below it ends inside the block.
std::uint32_t TerminatedLength(const unsigned char* block, std::uint32_t size) {
  for (std::uint32_t end = size - size % sizeof(WideChar); end > 0; end -= sizeof(WideChar))
    if (block[end - 2] == 0 && block[end - 1] == 0) return end;
  return 0;
}

// Any real catalog's text block fits the first piece, and is read with one read.
constexpr std::uint32_t kFirstTextPiece = 64 * 1024;

// Reads the `textSize` bytes of the text block into one allocation. The file's size is never
// asked, so a damaged textSize must not make the library allocate what the file does not hold:
// the block starts at one piece and doubles while the reads deliver in full, so it stays below
// twice the bytes that arrived (plus the first piece).
CatalogFault ReadTextBlock(si_file& file, std::uint32_t textSize,
                           std::unique_ptr<unsigned char[]>& block) {
  std::uint32_t capacity = std::min(textSize, kFirstTextPiece);
  block.reset(new (std::nothrow) unsigned char[capacity]);
  if (block == nullptr) return CatalogFault::kNoMemory;
  std::uint32_t filled = 0;
  for (;;) {
    ReadExactly(file, block.get() + filled, capacity - filled);
    if (file.has_error()) return CatalogFault::kTextBlockUnread;
    filled = capacity;
    if (filled == textSize) return CatalogFault::kNone;
    capacity =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(textSize, std::uint64_t{filled} * 2));
    std::unique_ptr<unsigned char[]> grown(new (std::nothrow) unsigned char[capacity]);
    if (grown == nullptr) return CatalogFault::kNoMemory;
    std::copy_n(block.get(), filled, grown.get());
    block = std::move(grown);
  }
}

// Leaves the table all null unless the load completes, so that a failed load leaves neither
// raw offsets nor pointers into a block about to be freed.
class TableReset {
 public:
  TableReset(const WideChar** table, std::uint32_t count) : table_(table), count_(count) {}
  ~TableReset() {
    if (table_ != nullptr) std::fill_n(table_, count_, nullptr);
  }
  void Keep() { table_ = nullptr; }

 private:
  const WideChar** table_;
  std::uint32_t count_;
};

CatalogFault LoadFrom(si_file& file, const WideChar** table, std::uint32_t expectedCount,
                      std::unique_ptr<unsigned char[]>& textBlock) {
  TableReset reset(table, expectedCount);

  unsigned char header[sizeof(MessageCatalogHeader)];
  ReadExactly(file, header, sizeof header);
  if (file.has_error()) return CatalogFault::kHeaderUnread;
  const std::uint32_t count = LoadLittle32(header);
  const std::uint32_t textSize = LoadLittle32(header + 4);
  if (count != expectedCount) return CatalogFault::kWrongCount;
  const std::uint64_t offsetsSize = std::uint64_t{kMessageCatalogOffsetSize} * count;
  // The file's size is never asked: a resource library may fail or misreport it, and the reads
  // themselves find a file shorter than it says.
  unsigned char* const offsets = reinterpret_cast<unsigned char*>(table) + offsetsSize;
  ReadExactly(file, offsets, offsetsSize);
  if (file.has_error()) return CatalogFault::kOffsetsUnread;

  const CatalogFault block = ReadTextBlock(file, textSize, textBlock);
  if (block != CatalogFault::kNone) return block;

  // In increasing order: the pointer stored for entry i covers only offsets already read. Texts
  // are used in place as 16-bit units, so an odd offset is as damaged as one past the block.
  const std::uint32_t terminated = TerminatedLength(textBlock.get(), textSize);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t offset = LoadLittle32(offsets + kMessageCatalogOffsetSize * i);
    if (offset % sizeof(WideChar) != 0) return CatalogFault::kOddOffset;
    if (offset >= terminated) return CatalogFault::kTextOutsideBlock;
    table[i] = reinterpret_cast<const WideChar*>(textBlock.get() + offset);
  }
  SetCatalogTextRange(textBlock.get(), textBlock.get() + textSize);
  reset.Keep();
  return CatalogFault::kNone;
}

}  // namespace

bool LoadMessageCatalog(const char* fileName, const WideChar** table, std::uint32_t expectedCount,
                        std::unique_ptr<unsigned char[]>& textBlock, Error* failure) {
  CatalogFault fault = CatalogFault::kNoOpener;
  Error cause;
  if (catalogFileOpener != nullptr) {
    const std::unique_ptr<si_file> file = catalogFileOpener(fileName, &cause);
    if (file == nullptr) {
      fault = CatalogFault::kNotOpened;
    } else {
      fault = LoadFrom(*file, table, expectedCount, textBlock);
      if (file->has_error()) cause = file->error;
    }
  }
  if (fault == CatalogFault::kNone) return true;
  if (failure != nullptr) *failure = MakeCatalogError(fault, fileName, cause);
  return false;
}

}  // namespace Common
