#pragma once
// The file hollin.msg, as the build writes it and the loader reads it. All numbers are unsigned
// 32-bit little-endian:
//   count        the number of entries, kCatalogEntryCount
//   textSize     the size of the text block in bytes
//   offsets      count values, in index order: where each entry's text starts, in bytes from
//                the start of the text block
//   text block   textSize bytes of UTF-16LE texts, each ending with a 16-bit zero; texts may
//                come in any order and entries may share one text
// With 992 entries the text block starts at byte 3976.

#include <cstddef>
#include <cstdint>

namespace Common {

struct MessageCatalogHeader {
  std::uint32_t count;
  std::uint32_t textSize;
};
static_assert(sizeof(MessageCatalogHeader) == 8, "count and textSize, nothing between them");

constexpr std::size_t kMessageCatalogOffsetSize = sizeof(std::uint32_t);

}  // namespace Common
