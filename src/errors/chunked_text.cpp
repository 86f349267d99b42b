#include "errors/chunked_text.h"

#include <utility>

namespace Common {

void ChunkedText::NextBlock() {
  std::unique_ptr<WideChar[]> block(new WideChar[kBlockUnits]);
  blocks_.push_back(std::move(block));
  before_ = Size();
  block_ = cursor_ = blocks_.back().get();
  end_ = block_ + kBlockUnits;
}

void ChunkedText::AppendAcrossBlocks(const WideChar* text, std::size_t length) {
  while (length > 0) {
    if (cursor_ == end_) NextBlock();
    const std::size_t copied = std::min(Room(), length);
    cursor_ = std::copy(text, text + copied, cursor_);
    text += copied;
    length -= copied;
  }
}

void ChunkedText::AppendLatin1(const char* begin, const char* end) {
  while (begin != end) {
    if (cursor_ == end_) NextBlock();
    const std::size_t copied = std::min(Room(), static_cast<std::size_t>(end - begin));
    for (const char* stop = begin + copied; begin != stop; ++begin)
      *cursor_++ = static_cast<WideChar>(static_cast<unsigned char>(*begin));
  }
}

WideString ChunkedText::ToString() const {
  WideString text;
  CopyTo(text);
  return text;
}

void ChunkedText::CopyTo(WideString& out) const {
  if (out.capacity() < Size()) {
    // Reserved afresh rather than grown, which would round up to twice the old capacity.
    WideString exact;
    exact.reserve(Size());
    out.swap(exact);
  }
  out.clear();
  const WideChar* full = inline_;
  std::size_t fullUnits = kInlineUnits;
  for (const std::unique_ptr<WideChar[]>& block : blocks_) {
    out.append(full, fullUnits);
    full = block.get();
    fullUnits = kBlockUnits;
  }
  out.append(block_, cursor_);
}

}  // namespace Common
