#include "serialization/xml_text_writer.h"

#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "errors/utf8.h"
#include "serialization/packet_format.h"
#include "serialization/streams/write_exactly.h"

namespace Serialization {
namespace {

constexpr unsigned char kUtf8ByteOrderMark[] = {0xEF, 0xBB, 0xBF};
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
constexpr char kLineBreak[] = "\r\n";
constexpr std::string_view kCommentName = "!--";  // compared by length first, not strlen
// U+200B ZERO WIDTH SPACE: keeps two hyphens of a comment text from reading as "--".
constexpr char kZeroWidthSpace[] = "\xE2\x80\x8B";
constexpr int kNoIndent = -1;
// Most lines are a tag or two; the buffer grows past this only for long texts.
constexpr std::size_t kTypicalLineBytes = 128;
// Packets are a few levels deep: room for them costs one allocation for the whole document.
constexpr std::size_t kTypicalDepth = 8;

using WideView = std::basic_string_view<Common::WideChar>;
// The line being built; its memory comes from the caller's scratch resource.
using Line = std::pmr::string;

// Most units are ASCII: they skip the encoder.
void AppendUnit(Line& out, Common::WideChar unit) {
  if (unit < 0x80) {
    out.push_back(static_cast<char>(unit));
  } else {
    unsigned char bytes[3];
    out.append(reinterpret_cast<const char*>(bytes), Common::EncodeUtf8(unit, bytes));
  }
}

enum class ValueContext { kText, kAttribute };

bool IsSpace(Common::WideChar c) { return c == 0x20; }

// ASCII characters that stand for themselves wherever they are: runs of them are copied whole.
constexpr bool IsPlainAscii(Common::WideChar c) {
  return c > 0x20 && c < 0x80 && c != '<' && c != '&' && c != '"' && c != '>';
}

// Appends the `count` ASCII units at `text`, one growth of `line` for all of them.
void AppendAscii(Line& line, const Common::WideChar* text, std::size_t count) {
  const std::size_t start = line.size();
  line.resize(start + count);
  char* out = &line[start];
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<char>(text[i]);
}

// "&#N;" for a unit below U+0021.
void AppendCharacterReference(Line& line, Common::WideChar c) {
  const auto code = static_cast<unsigned>(c);
  line += "&#";
  if (code >= 10) line += static_cast<char>('0' + code / 10);
  line += static_cast<char>('0' + code % 10);
  line += ';';
}

// Escapes one value so that a reader gives it back unchanged: a space is written raw only when
// it is neither the first nor the last character nor follows a raw space, since readers may
// collapse or trim those; every other character below U+0021 becomes a character reference.
// True when the value holds a line feed.
bool AppendEscaped(Line& line, WideView value, ValueContext context) {
  bool rawSpace = true;
  bool lineFeed = false;
  const std::size_t length = value.size();
  for (std::size_t i = 0; i < length; ++i) {
    const Common::WideChar c = value[i];
    if (IsPlainAscii(c)) {
      std::size_t end = i + 1;
      while (end < length && IsPlainAscii(value[end])) ++end;
      AppendAscii(line, value.data() + i, end - i);
      rawSpace = false;
      i = end - 1;
      continue;
    }
    if (IsSpace(c) && !rawSpace && i != length - 1) {
      line += ' ';
      rawSpace = true;
      continue;
    }
    rawSpace = false;
    if (c < 0x21) {
      lineFeed = lineFeed || c == '\n';
      AppendCharacterReference(line, c);
    } else if (c == '<') {
      line += "&lt;";
    } else if (c == '&') {
      line += "&amp;";
    } else if (c == '"' && context == ValueContext::kAttribute) {
      line += "&quot;";
    } else if (c == '>' && context == ValueContext::kText && i >= 2 && value[i - 1] == ']' &&
               value[i - 2] == ']') {
      // "]]>" may not stand in character data; the other greater-than signs stay as they are.
      line += "&gt;";
    } else {
      AppendUnit(line, c);
    }
  }
  return lineFeed;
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

void AppendCdata(Line& line, WideView text) {
  line += "<![CDATA[";
  for (const Common::WideChar c : text) {
    if (c == '\n') {
      line += kLineBreak;
    } else {
      AppendUnit(line, c);
    }
  }
  line += "]]>";
}

void AppendCommentText(Line& line, const Common::WideString& text) {
  Common::WideChar previous = 0;
  for (const Common::WideChar c : text) {
    if (c == '\n') {
      line += kLineBreak;
    } else {
      if (c == '-' && previous == '-') line += kZeroWidthSpace;
      AppendUnit(line, c);
    }
    previous = c;
  }
}

void AppendTabs(Line& line, int count) {
  if (count > 0) line.append(static_cast<std::size_t>(count), '\t');
}

class XmlTextWriter {
 public:
  XmlTextWriter(Common::o_file& out, std::pmr::memory_resource* scratch)
      : out_(out), line_(scratch) {
    line_.reserve(kTypicalLineBytes);
  }

  void WriteDocument(const PacketNode& root, std::uint32_t flags) {
    if (flags & kByteOrderMark) Common::WriteExactly(out_, kUtf8ByteOrderMark, sizeof kUtf8ByteOrderMark);
    if (!(flags & kNoXmlDeclaration)) Common::WriteExactly(out_, kDeclaration, sizeof kDeclaration - 1);
    WriteElementTree(root, (flags & kIndentedXml) ? 0 : kNoIndent);
    Common::WriteExactly(out_, kLineBreak, sizeof kLineBreak - 1);
  }

 private:
  void WriteLine() {
    Common::WriteExactly(out_, line_.data(), line_.size());
    line_.clear();
  }

  // The start tag, or the whole element when it has no content: a comment or an empty
  // element. True when its content and end tag are still to come.
  bool WriteStartTag(const PacketNode& node) {
    line_ += '<';
    line_ += node.name;
    if (node.name == kCommentName && !node.texts.empty()) {
      line_ += ' ';
      AppendCommentText(line_, node.texts.front());
      line_ += " -->";
      WriteLine();
      return false;
    }
    for (const auto& [name, value] : node.attributes) {
      line_ += ' ';
      line_ += name;
      line_ += "=\"";
      AppendEscaped(line_, value, ValueContext::kAttribute);
      line_ += '"';
    }
    if (node.texts.size() == 1 && node.texts.front().empty()) {
      line_ += " />";
      WriteLine();
      return false;
    }
    line_ += '>';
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
        line_ += kLineBreak;
        AppendTabs(line_, level + 1);
      } else if (pretty) {
        line_ += kLineBreak;
        AppendTabs(line_, level + 1);
      }
      // Only a text with a line feed can go as CDATA: the escaping finds it on its way.
      const std::size_t start = line_.size();
      if (AppendEscaped(line_, text, ValueContext::kText) && FitsCdata(text)) {
        line_.resize(start);
        AppendCdata(line_, text);
      }
    }
    if (breakAfter) {
      line_ += kLineBreak;
      if (!last) AppendTabs(line_, level + 1);
    }
  }

  void WriteEndTag(const PacketNode& node, int level) {
    AppendTabs(line_, level);
    line_ += "</";
    line_ += node.name;
    line_ += '>';
    WriteLine();
  }

  // Depth first through a stack of its own, not the caller's: a tree is as deep as memory
  // allows, and the thread that asks for the packet may have a small stack.
  void WriteElementTree(const PacketNode& root, int rootLevel) {
    struct OpenElement {
      const PacketNode* node;
      std::size_t nextText;
      int level;
    };
    if (!WriteStartTag(root)) return;
    std::pmr::vector<OpenElement> open(line_.get_allocator());
    open.reserve(kTypicalDepth);
    open.push_back({&root, 0, rootLevel});
    while (!open.empty()) {
      OpenElement& element = open.back();
      const PacketNode& node = *element.node;
      const int level = element.level;
      const std::size_t i = element.nextText++;
      const bool last = i == node.children.size();
      AppendContentText(node.texts[i], i == 0, last, level);
      if (last) {
        WriteEndTag(node, level);
        open.pop_back();
        continue;
      }
      if (!line_.empty()) WriteLine();
      const PacketNode& child = *node.children[i];
      if (WriteStartTag(child)) open.push_back({&child, 0, level >= 0 ? level + 1 : kNoIndent});
    }
  }

  Common::o_file& out_;
  Line line_;
};

}  // namespace

void WriteXmlText(Common::o_file& out, const PacketNode* root, std::uint32_t flags,
                  std::pmr::memory_resource* scratch) {
  if (root == nullptr) return;
  XmlTextWriter(out, scratch).WriteDocument(*root, flags);
}

}  // namespace Serialization
