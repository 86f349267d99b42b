#pragma once
// Inside the XML text writers: the bytes of a document being built, and the escaping of texts,
// attribute values, CDATA sections and comments into them (xml_text_escaping.cpp), so that a
// conforming XML reader gives each back unchanged.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory_resource>
#include <new>
#include <string_view>

#include "core/non_copyable.h"
#include "core/text.h"

namespace Serialization::XmlText {

constexpr char kLineBreak[] = "\r\n";
// Most lines are a tag or two, and a packed identity is some 150 bytes: the buffer grows past
// this only for long texts or, in memory, larger documents.
constexpr std::size_t kTypicalDocumentBytes = 256;

using WideView = std::basic_string_view<Common::WideChar>;

// Names and tags are a few bytes long: two overlapping word moves instead of a call to memcpy.
inline void CopyBytes(unsigned char* out, const char* bytes, std::size_t count) {
  if (count >= 8 && count <= 16) {
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, bytes, 8);
    std::memcpy(&tail, bytes + count - 8, 8);
    std::memcpy(out, &head, 8);
    std::memcpy(out + count - 8, &tail, 8);
  } else if (count < 8) {
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(bytes[i]);
  } else {
    std::memcpy(out, bytes, count);
  }
}

// The bytes being built: in place while they fit a typical packet, then in memory from the
// caller's scratch resource. Each append makes room for its worst case first and then writes
// through a plain pointer, so the loops over a text test no bounds per unit.
class ByteBuffer : private Common::NonCopyable {
 public:
  explicit ByteBuffer(std::pmr::memory_resource* memory)
      : memory_(memory), begin_(inPlace_), end_(inPlace_), limit_(inPlace_ + sizeof inPlace_) {}
  ~ByteBuffer() { Release(); }

  // At least `count` free bytes past the end; Commit tells how many of them were written.
  unsigned char* Room(std::size_t count) {
    if (static_cast<std::size_t>(limit_ - end_) < count) Grow(count);
    return end_;
  }
  void Commit(unsigned char* end) { end_ = end; }

  void Append(const char* bytes, std::size_t count) {
    unsigned char* out = Room(count);
    CopyBytes(out, bytes, count);
    end_ = out + count;
  }
  void Append(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
  template <std::size_t N>
  void Append(const char (&literal)[N]) {
    Append(literal, N - 1);
  }
  void Append(char byte) {
    *Room(1) = static_cast<unsigned char>(byte);
    ++end_;
  }

  const unsigned char* Data() const { return begin_; }
  std::size_t Size() const { return static_cast<std::size_t>(end_ - begin_); }
  bool Empty() const { return end_ == begin_; }
  void Truncate(std::size_t size) { end_ = begin_ + size; }
  // Puts the bytes from `from` to the end in the place of the `count` bytes at `at`, which end
  // at or before `from`: a piece rewritten after what follows it was written.
  void ReplaceWithTail(std::size_t at, std::size_t count, std::size_t from) {
    std::rotate(begin_ + at, begin_ + from, end_);
    const std::size_t moved = Size() - from;
    unsigned char* replaced = begin_ + at + moved;
    std::memmove(replaced, replaced + count, static_cast<std::size_t>(end_ - replaced) - count);
    end_ -= count;
  }

 private:
  std::size_t Capacity() const { return static_cast<std::size_t>(limit_ - begin_); }

  void Grow(std::size_t count) {
    const std::size_t size = Size();
    if (count > std::numeric_limits<std::size_t>::max() / 2 - size) throw std::bad_alloc();
    const std::size_t capacity = std::max(2 * Capacity(), size + count);
    auto* grown = static_cast<unsigned char*>(memory_->allocate(capacity, 1));
    std::memcpy(grown, begin_, size);
    Release();
    begin_ = grown;
    end_ = grown + size;
    limit_ = grown + capacity;
  }

  void Release() {
    if (begin_ != inPlace_) memory_->deallocate(begin_, Capacity(), 1);
  }

  std::pmr::memory_resource* memory_;
  unsigned char inPlace_[kTypicalDocumentBytes];
  unsigned char* begin_;
  unsigned char* end_;
  unsigned char* limit_;
};

enum class ValueContext { kText, kAttribute };

// Escapes one value so that a reader gives it back unchanged: a space is written raw only when
// it is neither the first nor the last character nor follows a raw space, since readers may
// collapse or trim those; every other character below U+0021 becomes a character reference.
// True when the value holds a line feed.
bool AppendEscaped(ByteBuffer& buffer, WideView value, ValueContext context);

// CDATA keeps multi-line texts readable; it cannot hold "]]>", CR (readers turn it into LF) or
// the control characters that XML forbids.
bool FitsCdata(WideView text);
void AppendCdata(ByteBuffer& buffer, WideView text);

// A comment's text, with LF as CR LF and a zero width space between two hyphens.
void AppendCommentText(ByteBuffer& buffer, WideView text);

}  // namespace Serialization::XmlText
