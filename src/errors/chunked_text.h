#pragma once
// A text built piece by piece whose length is known only at its end, as the long error text is:
// the first units go into a block inside the object (on the caller's stack), the rest into
// heap blocks of one fixed size, and the string handed on is allocated once at its exact length
// (or is a reused string whose storage is enough, as a trace's kept buffer). Nothing is reserved
// by guess and nothing grows by doubling, so while the string is made the blocks and the string
// are the only storage: about twice the text at the peak, and a new string keeps no spare
// capacity.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "core/non_copyable.h"
#include "core/text.h"

namespace Common {

class ChunkedText : NonCopyable {
 public:
  ChunkedText() : block_(inline_), cursor_(inline_), end_(inline_ + kInlineUnits) {}

  void Append(const WideChar* text, std::size_t length) {
    if (length <= Room()) {
      cursor_ = std::copy(text, text + length, cursor_);
    } else {
      AppendAcrossBlocks(text, length);
    }
  }
  void Append(const WideString& text) { Append(text.data(), text.size()); }
  void Append(WideChar unit) {
    if (cursor_ == end_) NextBlock();
    *cursor_++ = unit;
  }
  // Each byte as the code unit of the same value, as Common::AppendLatin1.
  void AppendLatin1(const char* begin, const char* end);
  void AppendLatin1(const char* text) { AppendLatin1(text, text + std::strlen(text)); }

  std::size_t Size() const { return before_ + static_cast<std::size_t>(cursor_ - block_); }
  // The whole text in a string of its exact length.
  WideString ToString() const;
  // The whole text into `out`, replacing its contents: in the storage `out` has when that is
  // enough (a reused buffer keeps its capacity), else in storage of the text's exact length.
  void CopyTo(WideString& out) const;

 private:
  // A short text (a chain of a few records) fits here and needs no heap block.
  static constexpr std::size_t kInlineUnits = 2048;
  // Large enough that a long chain makes few allocations, small enough that the last block's
  // unused part stays a small fraction of any text that needs heap blocks.
  static constexpr std::size_t kBlockUnits = 16384;

  std::size_t Room() const { return static_cast<std::size_t>(end_ - cursor_); }
  void NextBlock();
  void AppendAcrossBlocks(const WideChar* text, std::size_t length);

  WideChar inline_[kInlineUnits];
  std::vector<std::unique_ptr<WideChar[]>> blocks_;
  WideChar* block_;         // the block being filled: inline_ or the last of blocks_
  WideChar* cursor_;        // where the next unit goes
  WideChar* end_;           // the end of block_
  std::size_t before_ = 0;  // units in the blocks before block_, all full
};

}  // namespace Common
