#include "serialization/xml_text_writer.h"

#include <memory_resource>
#include <vector>

#include "serialization/inline_stack.h"
#include "serialization/packet_format.h"
#include "serialization/xml_text_escaping.h"
#include "serialization/xml_text_markup.h"
#include "streams/write_exactly.h"

namespace Serialization {
namespace {

using XmlText::AppendAttribute;
using XmlText::AppendComment;
using XmlText::AppendContentText;
using XmlText::AppendEndTag;
using XmlText::ByteBuffer;
using XmlText::ChildLevel;
using XmlText::kCommentName;
using XmlText::kDeclaration;
using XmlText::kLineBreak;
using XmlText::kNoIndent;
using XmlText::kUtf8ByteOrderMark;

// Packets are a few levels deep: that many open elements are kept without an allocation.
constexpr std::size_t kTypicalDepth = 8;

struct OpenElement {
  const PacketNode* node;
  std::size_t nextText;
  int level;
};

// Writes a document either line by line into a stream, or whole into its buffer, for the
// caller to take (`out` null).
class XmlTextWriter {
 public:
  XmlTextWriter(Common::o_file* out, std::pmr::memory_resource* scratch)
      : out_(out), scratch_(scratch), line_(scratch) {}

  void WriteDocument(const PacketNode& root, std::uint32_t flags) {
    if (flags & kByteOrderMark) {
      WriteWhole(kUtf8ByteOrderMark, sizeof kUtf8ByteOrderMark - 1);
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
    if (node.name == kCommentName && !node.texts.empty()) {
      AppendComment(line_, node.texts.front());
      WriteLine();
      return false;
    }
    line_.Append('<');
    line_.Append(node.name);
    for (const auto& [name, value] : node.attributes) AppendAttribute(line_, name, value);
    if (node.texts.size() == 1 && node.texts.front().empty()) {
      line_.Append(" />");
      WriteLine();
      return false;
    }
    line_.Append('>');
    return true;
  }

  // Depth first through a stack of its own, not the caller's: a tree is as deep as memory
  // allows, and the thread that asks for the packet may have a small stack.
  void WriteElementTree(const PacketNode& root, int rootLevel) {
    if (!WriteStartTag(root)) return;
    InlineStack<OpenElement, kTypicalDepth> open(scratch_);
    open.Push({&root, 0, rootLevel});
    while (!open.Empty()) {
      OpenElement& element = open.Top();
      const PacketNode& node = *element.node;
      const int level = element.level;
      const std::size_t i = element.nextText++;
      const bool last = i == node.children.size();
      AppendContentText(line_, node.texts[i], i == 0, last, level);
      if (last) {
        AppendEndTag(line_, node.name, level);
        WriteLine();
        open.Pop();
        continue;
      }
      if (!line_.Empty()) WriteLine();
      const PacketNode& child = *node.children[i];
      if (WriteStartTag(child)) open.Push({&child, 0, ChildLevel(level)});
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
