#include "message_catalog/catalog_file.h"

#include <cstdint>
#include <map>
#include <stdexcept>

#include "catalog_loader/message_catalog_format.h"
#include "core/byte_order.h"

namespace MessageCatalog {
namespace {

void AppendLittleEndian(std::vector<unsigned char>& out, std::uint32_t value) {
  unsigned char bytes[4];
  Common::StoreLittle32(bytes, value);
  out.insert(out.end(), bytes, bytes + sizeof bytes);
}

}  // namespace

std::vector<unsigned char> EncodeCatalogFile(const std::vector<Common::WideString>& texts) {
  std::vector<unsigned char> block;
  std::vector<std::uint32_t> offsets;
  std::map<Common::WideString, std::uint32_t> stored;  // text -> its offset in the block
  for (const Common::WideString& text : texts) {
    const auto [known, added] = stored.emplace(text, static_cast<std::uint32_t>(block.size()));
    if (added) {
      for (Common::WideChar unit : text) {
        block.push_back(static_cast<unsigned char>(unit & 0xFF));
        block.push_back(static_cast<unsigned char>(unit >> 8));
      }
      block.insert(block.end(), {0, 0});
      // Offsets and the size are 32-bit fields.
      if (block.size() > UINT32_MAX) throw std::length_error("catalog text block over 4 GiB");
    }
    offsets.push_back(known->second);
  }

  std::vector<unsigned char> file;
  file.reserve(sizeof(Common::MessageCatalogHeader) +
               Common::kMessageCatalogOffsetSize * offsets.size() + block.size());
  AppendLittleEndian(file, static_cast<std::uint32_t>(texts.size()));
  AppendLittleEndian(file, static_cast<std::uint32_t>(block.size()));
  for (std::uint32_t offset : offsets) AppendLittleEndian(file, offset);
  file.insert(file.end(), block.begin(), block.end());
  return file;
}

}  // namespace MessageCatalog
