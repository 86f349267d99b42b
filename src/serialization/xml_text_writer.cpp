#include "serialization/xml_text_writer.h"

#include <cstring>
#include <memory_resource>
#include <string_view>
#include <vector>

#include "core/non_copyable.h"
#include "serialization/packet_format.h"
#include "serialization/xml_text_escaping.h"
#include "streams/write_exactly.h"

namespace Serialization {
namespace {

using XmlText::AppendCdata;
using XmlText::AppendCommentText;
using XmlText::AppendEscaped;
using XmlText::ByteBuffer;
using XmlText::FitsCdata;
using XmlText::kLineBreak;
using XmlText::ValueContext;
using XmlText::WideView;

constexpr unsigned char kUtf8ByteOrderMark[] = {0xEF, 0xBB, 0xBF};
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
constexpr std::string_view kCommentName = "!--";  // compared by length first, not strlen
constexpr int kNoIndent = -1;
// Packets are a few levels deep: that many open elements are kept without an allocation.
constexpr std::size_t kTypicalDepth = 8;

bool IsSpace(Common::WideChar c) { return c == 0x20; }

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

void XmlTextBytes(const PacketNode* root, std::uint32_t flags, std::vector<unsigned char>& out,
                  std::pmr::memory_resource* scratch) {
  if (root == nullptr) {
    out.clear();
    return;
  }
  XmlTextWriter writer(nullptr, scratch);
  writer.WriteDocument(*root, flags);
  const ByteBuffer& document = writer.Buffer();
  out.assign(document.Data(), document.Data() + document.Size());
}

std::vector<unsigned char> XmlTextBytes(const PacketNode* root, std::uint32_t flags,
                                        std::pmr::memory_resource* scratch) {
  std::vector<unsigned char> bytes;
  XmlTextBytes(root, flags, bytes, scratch);
  return bytes;
}

}  // namespace Serialization
