#include "errors/chunked_text.h"

#include <algorithm>

namespace Common {

WideChar* ChunkedText::Room(std::size_t& units) {
  if (size_ < kInlineUnits) {
    units = kInlineUnits - size_;
    return inline_ + size_;
  }
  const std::size_t used = (size_ - kInlineUnits) % kBlockUnits;
  if (used == 0 && (size_ - kInlineUnits) / kBlockUnits == blocks_.size())
    blocks_.emplace_back(new WideChar[kBlockUnits]);
  units = kBlockUnits - used;
  return blocks_.back().get() + used;
}

void ChunkedText::Append(const WideChar* text, std::size_t length) {
  while (length > 0) {
    std::size_t units = 0;
    WideChar* const room = Room(units);
    const std::size_t copied = std::min(units, length);
    std::copy(text, text + copied, room);
    size_ += copied;
    text += copied;
    length -= copied;
  }
}

void ChunkedText::AppendLatin1(const char* begin, const char* end) {
  while (begin != end) {
    std::size_t units = 0;
    WideChar* room = Room(units);
    const std::size_t copied = std::min(units, static_cast<std::size_t>(end - begin));
    for (const char* stop = begin + copied; begin != stop; ++begin)
      *room++ = static_cast<WideChar>(static_cast<unsigned char>(*begin));
    size_ += copied;
  }
}

WideString ChunkedText::ToString() const {
  WideString text;
  text.reserve(size_);
  text.append(inline_, std::min(size_, kInlineUnits));
  std::size_t left = size_ > kInlineUnits ? size_ - kInlineUnits : 0;
  for (const std::unique_ptr<WideChar[]>& block : blocks_) {
    const std::size_t units = std::min(left, kBlockUnits);
    text.append(block.get(), units);
    left -= units;
  }
  return text;
}

}  // namespace Common
