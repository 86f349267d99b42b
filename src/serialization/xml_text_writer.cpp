#include "serialization/xml_text_writer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory_resource>
#include <new>
#include <string_view>
#include <vector>

#include "core/non_copyable.h"
#include "errors/utf8.h"
#include "serialization/packet_format.h"
#include "streams/write_exactly.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Serialization {
namespace {

constexpr unsigned char kUtf8ByteOrderMark[] = {0xEF, 0xBB, 0xBF};
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
constexpr char kLineBreak[] = "\r\n";
constexpr std::string_view kCommentName = "!--";  // compared by length first, not strlen
// U+200B ZERO WIDTH SPACE: keeps two hyphens of a comment text from reading as "--".
constexpr char kZeroWidthSpace[] = "\xE2\x80\x8B";
constexpr int kNoIndent = -1;
// Most lines are a tag or two, and a packed identity is some 150 bytes: the buffer grows past
// this only for long texts or, in memory, larger documents.
constexpr std::size_t kTypicalDocumentBytes = 256;
// Packets are a few levels deep: that many open elements are kept without an allocation.
constexpr std::size_t kTypicalDepth = 8;
// The most bytes one code unit becomes anywhere: "&quot;".
constexpr std::size_t kMaxBytesPerUnit = 6;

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

bool IsSpace(Common::WideChar c) { return c == 0x20; }

// What the escaping does with each ASCII unit, in text and in attribute values.
enum UnitKind : unsigned char {
  kCopy,       // stands for itself
  kSpace,      // raw or a character reference, by position
  kReference,  // below U+0020: a character reference
  kLess,
  kAmpersand,
  kQuote,    // attribute values only
  kGreater,  // text only: escaped after "]]"
};

struct UnitKinds {
  UnitKind text[0x80];
  UnitKind attribute[0x80];
};

constexpr UnitKinds MakeUnitKinds() {
  UnitKinds kinds{};
  for (unsigned c = 0; c < 0x80; ++c) {
    UnitKind kind = kCopy;
    if (c < 0x20) kind = kReference;
    if (c == ' ') kind = kSpace;
    if (c == '<') kind = kLess;
    if (c == '&') kind = kAmpersand;
    kinds.text[c] = c == '>' ? kGreater : kind;
    kinds.attribute[c] = c == '"' ? kQuote : kind;
  }
  return kinds;
}

constexpr UnitKinds kUnitKinds = MakeUnitKinds();

unsigned char* PutBytes(unsigned char* out, std::string_view bytes) {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

// Most units are ASCII: they skip the encoder.
unsigned char* PutUnit(unsigned char* out, Common::WideChar unit) {
  if (unit < 0x80) {
    *out = static_cast<unsigned char>(unit);
    return out + 1;
  }
  return out + Common::EncodeUtf8(unit, out);
}

// "&#N;" for a unit below U+0021.
unsigned char* PutCharacterReference(unsigned char* out, unsigned code) {
  *out++ = '&';
  *out++ = '#';
  if (code >= 10) *out++ = static_cast<unsigned char>('0' + code / 10);
  *out++ = static_cast<unsigned char>('0' + code % 10);
  *out++ = ';';
  return out;
}

// The state of one value's escaping: where it writes, whether the last unit written was a raw
// space, and whether a line feed was seen.
struct Escaping {
  unsigned char* out;
  bool rawSpace;
  bool lineFeed;
};

// One unit of the value `text` of `length` units, at index `i`.
inline void EscapeUnit(Escaping& state, const UnitKind* kinds, const Common::WideChar* text,
                       std::size_t i, std::size_t length) {
  const auto c = static_cast<unsigned>(text[i]);
  if (c >= 0x80) {
    state.out += Common::EncodeUtf8(text[i], state.out);
    state.rawSpace = false;
    return;
  }
  const UnitKind kind = kinds[c];
  if (kind == kCopy) {
    *state.out++ = static_cast<unsigned char>(c);
    state.rawSpace = false;
    return;
  }
  if (kind == kSpace && !state.rawSpace && i != length - 1) {
    *state.out++ = ' ';
    state.rawSpace = true;
    return;
  }
  state.rawSpace = false;
  switch (kind) {
    case kSpace:
    case kReference:
      state.lineFeed = state.lineFeed || c == '\n';
      state.out = PutCharacterReference(state.out, c);
      break;
    case kLess:
      state.out = PutBytes(state.out, "&lt;");
      break;
    case kAmpersand:
      state.out = PutBytes(state.out, "&amp;");
      break;
    case kQuote:
      state.out = PutBytes(state.out, "&quot;");
      break;
    case kGreater:
      // "]]>" may not stand in character data; the other greater-than signs stay as they are.
      if (i >= 2 && text[i - 1] == ']' && text[i - 2] == ']') {
        state.out = PutBytes(state.out, "&gt;");
      } else {
        *state.out++ = '>';
      }
      break;
    case kCopy:
      break;
  }
}

#if defined(__SSE2__)
constexpr std::size_t kBlockUnits = 8;

// Copies the eight units at `text + i` as bytes when each stands for itself: ASCII above the
// space other than the four markup characters, or a space that may stay raw. Otherwise writes
// nothing and returns how many units from `i` on the unit-wise escaping should take first.
inline std::size_t CopyPlainBlock(Escaping& state, const Common::WideChar* text, std::size_t i,
                                  std::size_t length) {
  const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
  // Signed comparisons: units from U+8000 up count as negative and fail the first one.
  const __m128i ascii = _mm_and_si128(_mm_cmpgt_epi16(units, _mm_set1_epi16(0x20)),
                                      _mm_cmplt_epi16(units, _mm_set1_epi16(0x80)));
  const __m128i markup =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('<')),
                                _mm_cmpeq_epi16(units, _mm_set1_epi16('&'))),
                   _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('"')),
                                _mm_cmpeq_epi16(units, _mm_set1_epi16('>'))));
  const __m128i spaces = _mm_cmpeq_epi16(units, _mm_set1_epi16(' '));
  const __m128i plain = _mm_or_si128(_mm_andnot_si128(markup, ascii), spaces);
  const auto notPlain = static_cast<unsigned>(~_mm_movemask_epi8(plain) & 0xFFFF);
  if (notPlain != 0) return static_cast<std::size_t>(__builtin_ctz(notPlain)) / 2 + 1;
  // One bit per unit.
  const auto space =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(spaces, _mm_setzero_si128())));
  if (space != 0) {
    // A space stays raw only between two other characters of the value and not after a raw
    // space; the unit-wise escaping decides every other case.
    const bool endsValue = i + kBlockUnits == length && (space & 0x80) != 0;
    if ((space & (space >> 1)) != 0 || ((space & 1) != 0 && state.rawSpace) || endsValue) {
      return kBlockUnits;
    }
  }
  _mm_storel_epi64(reinterpret_cast<__m128i*>(state.out), _mm_packus_epi16(units, units));
  state.out += kBlockUnits;
  state.rawSpace = (space & 0x80) != 0;
  return 0;
}
#endif

// Escapes one value so that a reader gives it back unchanged: a space is written raw only when
// it is neither the first nor the last character nor follows a raw space, since readers may
// collapse or trim those; every other character below U+0021 becomes a character reference.
// True when the value holds a line feed.
bool AppendEscaped(ByteBuffer& buffer, WideView value, ValueContext context) {
  const UnitKind* kinds =
      context == ValueContext::kText ? kUnitKinds.text : kUnitKinds.attribute;
  const Common::WideChar* text = value.data();
  const std::size_t length = value.size();
  Escaping state{buffer.Room(kMaxBytesPerUnit * length), true, false};
  std::size_t i = 0;
#if defined(__SSE2__)
  // Most values are long runs of plain ASCII with single spaces: those go eight at a time.
  while (i + kBlockUnits <= length) {
    const std::size_t unitWise = CopyPlainBlock(state, text, i, length);
    if (unitWise == 0) {
      i += kBlockUnits;
      continue;
    }
    for (const std::size_t stop = i + unitWise; i < stop; ++i) {
      EscapeUnit(state, kinds, text, i, length);
    }
  }
#endif
  for (; i < length; ++i) EscapeUnit(state, kinds, text, i, length);
  buffer.Commit(state.out);
  return state.lineFeed;
}

// CDATA keeps multi-line texts readable; it cannot hold "]]>", CR (readers turn it into LF) or
// the control characters that XML forbids.
bool FitsCdata(WideView text) {
  if (text.find(Common::WideChar('\n')) == WideView::npos) return false;
  if (text.find(HOLLIN_WIDE("]]>")) != WideView::npos) return false;
  for (const Common::WideChar c : text) {
    if (c < 0x20 && c != '\t' && c != '\n') return false;
  }
  return true;
}

void AppendCdata(ByteBuffer& buffer, WideView text) {
  buffer.Append("<![CDATA[");
  unsigned char* out = buffer.Room(kMaxBytesPerUnit * text.size());
  for (const Common::WideChar c : text) {
    out = c == '\n' ? PutBytes(out, kLineBreak) : PutUnit(out, c);
  }
  buffer.Commit(out);
  buffer.Append("]]>");
}

void AppendCommentText(ByteBuffer& buffer, const Common::WideString& text) {
  unsigned char* out = buffer.Room(kMaxBytesPerUnit * text.size());
  Common::WideChar previous = 0;
  for (const Common::WideChar c : text) {
    if (c == '\n') {
      out = PutBytes(out, kLineBreak);
    } else {
      if (c == '-' && previous == '-') out = PutBytes(out, kZeroWidthSpace);
      out = PutUnit(out, c);
    }
    previous = c;
  }
  buffer.Commit(out);
}

void AppendTabs(ByteBuffer& buffer, int count) {
  if (count <= 0) return;
  unsigned char* out = buffer.Room(static_cast<std::size_t>(count));
  std::memset(out, '\t', static_cast<std::size_t>(count));
  buffer.Commit(out + count);
}

struct OpenElement {
  const PacketNode* node;
  std::size_t nextText;
  int level;
};

// The elements being written, innermost last: the first few levels in place, deeper ones in
// the scratch resource.
class OpenElements : private Common::NonCopyable {
 public:
  explicit OpenElements(std::pmr::memory_resource* memory) : deeper_(memory) {}

  bool Empty() const { return count_ == 0; }
  OpenElement& Top() { return count_ <= kTypicalDepth ? shallow_[count_ - 1] : deeper_.back(); }
  void Push(const OpenElement& element) {
    if (count_ < kTypicalDepth) {
      shallow_[count_] = element;
    } else {
      deeper_.push_back(element);
    }
    ++count_;
  }
  void Pop() {
    if (count_ > kTypicalDepth) deeper_.pop_back();
    --count_;
  }

 private:
  OpenElement shallow_[kTypicalDepth];
  std::pmr::vector<OpenElement> deeper_;
  std::size_t count_ = 0;
};

// Writes a document either line by line into a stream, or whole into its buffer, for the
// caller to take (`out` null).
class XmlTextWriter {
 public:
  XmlTextWriter(Common::o_file* out, std::pmr::memory_resource* scratch)
      : out_(out),
        scratch_(scratch),
        line_(scratch) {}

  void WriteDocument(const PacketNode& root, std::uint32_t flags) {
    if (flags & kByteOrderMark) {
      WriteWhole(reinterpret_cast<const char*>(kUtf8ByteOrderMark), sizeof kUtf8ByteOrderMark);
    }
    if (!(flags & kNoXmlDeclaration)) WriteWhole(kDeclaration, sizeof kDeclaration - 1);
    WriteElementTree(root, (flags & kIndentedXml) ? 0 : kNoIndent);
    WriteWhole(kLineBreak, sizeof kLineBreak - 1);
  }

  const ByteBuffer& Buffer() const { return line_; }

 private:
  // A piece that is a write of its own on a stream.
  void WriteWhole(const char* bytes, std::size_t count) {
    if (out_ != nullptr) {
      Common::WriteExactly(*out_, bytes, count);
    } else {
      line_.Append(bytes, count);
    }
  }

  void WriteLine() {
    if (out_ == nullptr) return;
    Common::WriteExactly(*out_, line_.Data(), line_.Size());
    line_.Truncate(0);
  }

  // The start tag, or the whole element when it has no content: a comment or an empty
  // element. True when its content and end tag are still to come.
  bool WriteStartTag(const PacketNode& node) {
    line_.Append('<');
    line_.Append(node.name);
    if (node.name == kCommentName && !node.texts.empty()) {
      line_.Append(' ');
      AppendCommentText(line_, node.texts.front());
      line_.Append(" -->");
      WriteLine();
      return false;
    }
    for (const auto& [name, value] : node.attributes) {
      line_.Append(' ');
      line_.Append(name);
      line_.Append("=\"");
      AppendEscaped(line_, value, ValueContext::kAttribute);
      line_.Append('"');
    }
    if (node.texts.size() == 1 && node.texts.front().empty()) {
      line_.Append(" />");
      WriteLine();
      return false;
    }
    line_.Append('>');
    return true;
  }

  // One text of an element at `level`, with the line breaks and indentation around it.
  void AppendContentText(WideView text, bool first, bool last, int level) {
    const bool pretty = level >= 0;
    // A space at the edge of a text next to a child turns into the line break before or
    // after that child.
    bool breakAfter = pretty;
    if (!last && !text.empty() && IsSpace(text.back())) {
      text.remove_suffix(1);
      breakAfter = true;
    }
    if (!text.empty()) {
      if (!first && text.size() >= 2 && IsSpace(text.front())) {
        text.remove_prefix(1);
        line_.Append(kLineBreak);
        AppendTabs(line_, level + 1);
      } else if (pretty) {
        line_.Append(kLineBreak);
        AppendTabs(line_, level + 1);
      }
      // Only a text with a line feed can go as CDATA: the escaping finds it on its way.
      const std::size_t start = line_.Size();
      if (AppendEscaped(line_, text, ValueContext::kText) && FitsCdata(text)) {
        line_.Truncate(start);
        AppendCdata(line_, text);
      }
    }
    if (breakAfter) {
      line_.Append(kLineBreak);
      if (!last) AppendTabs(line_, level + 1);
    }
  }

  void WriteEndTag(const PacketNode& node, int level) {
    AppendTabs(line_, level);
    line_.Append("</");
    line_.Append(node.name);
    line_.Append('>');
    WriteLine();
  }

  // Depth first through a stack of its own, not the caller's: a tree is as deep as memory
  // allows, and the thread that asks for the packet may have a small stack.
  void WriteElementTree(const PacketNode& root, int rootLevel) {
    if (!WriteStartTag(root)) return;
    OpenElements open(scratch_);
    open.Push({&root, 0, rootLevel});
    while (!open.Empty()) {
      OpenElement& element = open.Top();
      const PacketNode& node = *element.node;
      const int level = element.level;
      const std::size_t i = element.nextText++;
      const bool last = i == node.children.size();
      AppendContentText(node.texts[i], i == 0, last, level);
      if (last) {
        WriteEndTag(node, level);
        open.Pop();
        continue;
      }
      if (!line_.Empty()) WriteLine();
      const PacketNode& child = *node.children[i];
      if (WriteStartTag(child)) open.Push({&child, 0, level >= 0 ? level + 1 : kNoIndent});
    }
  }

  Common::o_file* out_;
  std::pmr::memory_resource* scratch_;
  ByteBuffer line_;
};

}  // namespace

void WriteXmlText(Common::o_file& out, const PacketNode* root, std::uint32_t flags,
                  std::pmr::memory_resource* scratch) {
  if (root == nullptr) return;
  XmlTextWriter(&out, scratch).WriteDocument(*root, flags);
}

std::vector<unsigned char> XmlTextBytes(const PacketNode* root, std::uint32_t flags,
                                        std::pmr::memory_resource* scratch) {
  if (root == nullptr) return {};
  XmlTextWriter writer(nullptr, scratch);
  writer.WriteDocument(*root, flags);
  const ByteBuffer& document = writer.Buffer();
  return std::vector<unsigned char>(document.Data(), document.Data() + document.Size());
}

}  // namespace Serialization
