/*
 * Reads XML text through expat and binary XML through BinaryReader into PacketNode trees, derives
 * the tree that each format should give back, and compares two trees. In all of these trees
 * texts[i] stands before child i and one more text follows the last child, so appending a child
 * also opens the text slot after it. A round trip reads a written document, passes the source tree
 * through the matching Expected function and hands both to Difference. The readers return null and
 * fill `failure` when a document is refused.
 */
#include "support/packet_readers.h"

#include <expat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace SerializationTest {
namespace {

using Common::WideChar;
using Common::WideString;

// Undecodable bytes become the single unit 0xFFFF in place of any decoded prefix. IsXmlCharacter
// refuses that unit, so the mark cannot pass for text that XML can carry.
WideString Utf8ToWideOrMark(const char* text, std::size_t length) {
  WideString wide;
  if (!DecodeUtf8(std::string(text, length), wide)) wide.assign(1, static_cast<WideChar>(0xFFFF));
  return wide;
}

// The nameless document node acts as parent of the root, so OnStart needs no special case for the
// first element. `current` is the innermost open element and is owned by the tree, not by this
// pointer.
struct ExpatState {
  std::unique_ptr<PacketNode> document = std::make_unique<PacketNode>("");
  PacketNode* current = nullptr;
};

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& state = *static_cast<ExpatState*>(data);
  PacketNode& element = state.current->AppendChild(std::make_unique<PacketNode>(name));
  // Expat passes names and values alternately and ends the array with a null name, hence the step
  // of two.
  for (const XML_Char** pair = attributes; *pair != nullptr; pair += 2) {
    element.attributes[pair[0]] =
        Utf8ToWideOrMark(pair[1], std::char_traits<char>::length(pair[1]));
  }
  state.current = &element;
}

void XMLCALL OnEnd(void* data, const XML_Char*) {
  auto& state = *static_cast<ExpatState*>(data);
  state.current = state.current->parent;
}

void XMLCALL OnText(void* data, const XML_Char* text, int length) {
  auto& state = *static_cast<ExpatState*>(data);
  // Expat may deliver one run of text in several calls, so the pieces are appended. After a child
  // has closed, the last slot is the text behind that child.
  state.current->texts.back() += Utf8ToWideOrMark(text, static_cast<std::size_t>(length));
}

void XMLCALL OnComment(void* data, const XML_Char* text) {
  auto& state = *static_cast<ExpatState*>(data);
  // `current` stays where it is, because a comment has no end event that would move it back up.
  state.current->AppendChild(std::make_unique<PacketNode>("!--")).texts.front() =
      Utf8ToWideOrMark(text, std::char_traits<char>::length(text));
}

// A single forward pass over the bytes: position_ is the next unread byte and names_ grows as new
// names appear. The reader keeps a reference to the bytes, so they must outlive it.
class BinaryReader {
 public:
  explicit BinaryReader(const std::string& bytes) : bytes_(bytes) {}

  std::unique_ptr<PacketNode> Document(std::string& failure) {
    if (bytes_.compare(0, 6, std::string("BXML\x01\x01", 6)) != 0) {
      failure = "bad header";
      return nullptr;
    }
    position_ = 6;
    auto root = Element(0);
    // A root that decodes well is still refused unless it ends exactly at the last byte.
    if (root && position_ != bytes_.size()) Fail("bytes after the root element");
    failure = failure_;
    return failure_.empty() ? std::move(root) : nullptr;
  }

 private:
  bool Fail(const std::string& what) {
    // The first failure is kept, as it is the closest to the cause. Returning false lets callers
    // report and leave in one statement.
    if (failure_.empty()) failure_ = what + " at offset " + std::to_string(position_);
    return false;
  }

  // Seven bits per byte, lowest group first, with the top bit set while more bytes follow. AC 02
  // gives 0x2C + (2 << 7) = 300. Ten bytes without an end are refused.
  bool Varint(std::uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (position_ >= bytes_.size()) return Fail("varint runs past the end");
      const auto byte = static_cast<unsigned char>(bytes_[position_++]);
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if (!(byte & 0x80)) return true;
    }
    return Fail("varint too long");
  }

  bool Raw(std::uint64_t length, std::string& out) {
    // Comparing with the bytes that remain, rather than adding length to position_, keeps a huge
    // length from wrapping around.
    if (length > bytes_.size() - position_) return Fail("string runs past the end");
    out = bytes_.substr(position_, length);
    position_ += length;
    return true;
  }

  // Element and attribute names share one table. An index below its size repeats a known name; an
  // index equal to its size announces a new one, whose length and bytes follow. The first name
  // therefore comes with index 0, and a later bare 0 means that name again.
  bool Name(std::string& name) {
    std::uint64_t index = 0;
    if (!Varint(index)) return false;
    if (index < names_.size()) {
      name = names_[index];
      return true;
    }
    if (index != names_.size()) return Fail("name index skips ahead");
    std::uint64_t length = 0;
    if (!Varint(length) || !Raw(length, name)) return false;
    names_.push_back(name);
    return true;
  }

  bool Text(WideString& text) {
    std::uint64_t length = 0;
    std::string utf8;
    if (!Varint(length) || !Raw(length, utf8)) return false;
    if (!DecodeUtf8(utf8, text)) return Fail("bad UTF-8");
    return true;
  }

  // Layout: name, attribute count in one byte, name and value pairs, text count, first text, then
  // a child and a text in turn. A text count of 3 therefore means two children, and a count of 0
  // is malformed because even an empty element has one text.
  std::unique_ptr<PacketNode> Element(int depth) {
    // Bounds the recursion, so that deeply nested input ends in a failure instead of exhausting
    // the stack.
    if (depth > 10000) {
      Fail("too deep");
      return nullptr;
    }
    std::string name;
    if (!Name(name)) return nullptr;
    auto node = std::make_unique<PacketNode>(name);
    if (position_ >= bytes_.size()) {
      Fail("no attribute count");
      return nullptr;
    }
    const auto attributeCount = static_cast<unsigned char>(bytes_[position_++]);
    for (unsigned i = 0; i < attributeCount; ++i) {
      std::string attribute;
      WideString value;
      if (!Name(attribute) || !Text(value)) return nullptr;
      node->attributes[attribute] = value;
    }
    std::uint64_t textCount = 0;
    if (!Varint(textCount)) return nullptr;
    if (textCount == 0) {
      Fail("no texts");
      return nullptr;
    }
    if (!Text(node->texts.front())) return nullptr;
    for (std::uint64_t i = 1; i < textCount; ++i) {
      auto child = Element(depth + 1);
      if (!child) return nullptr;
      PacketNode& parent = *node;
      parent.AppendChild(std::move(child));
      // Fills the slot that AppendChild has just opened behind the child.
      if (!Text(parent.texts.back())) return nullptr;
    }
    return node;
  }

  const std::string& bytes_;
  std::size_t position_ = 0;
  std::vector<std::string> names_;
  std::string failure_;
};

// Judges single UTF-16 units, so surrogate halves are refused even when they form a pair.
bool IsXmlCharacter(WideChar c) {
  return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c < 0xD800) ||
         (c >= 0xE000 && c <= 0xFFFD);
}

bool IsXmlText(const WideString& text) {
  for (const WideChar c : text) {
    if (!IsXmlCharacter(c)) return false;
  }
  return true;
}

// CR LF and lone CR become LF, as every XML reader delivers line ends.
WideString NormalisedLineEnds(const WideString& text) {
  WideString out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// XML forbids two adjacent hyphens in a comment, so U+200B goes between them: "a--b" is expected
// as " a-", U+200B, "-b ". The closing space also keeps a final hyphen away from the end mark. A
// source CR LF is written as CR CR LF and so reads back as two line ends.
WideString ExpectedComment(const WideString& text) {
  WideString written = HOLLIN_WIDE(" ");
  WideChar previous = 0;
  for (const WideChar c : text) {
    if (c == '-' && previous == '-') written += static_cast<WideChar>(0x200B);
    if (c == '\n') written += '\r';  // written as CR LF, so a CR before it stays a line end
    written += c;
    previous = c;
  }
  written += ' ';
  return NormalisedLineEnds(written);
}

WideString TruncatedAtNul(const WideString& text) { return text.substr(0, text.find(WideChar(0))); }

}  // namespace

bool DecodeUtf8(const std::string& bytes, WideString& out) {
  out.clear();
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // The lead byte alone fixes the length: 0xE2 announces two continuation bytes, so i + extra is
    // the index of the last byte needed.
    std::size_t extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    if (i + extra >= bytes.size()) return false;
    static constexpr unsigned char kLeadBits[] = {0x7F, 0x1F, 0x0F, 0x07};
    std::uint32_t c = lead & kLeadBits[extra];
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
      c = (c << 6) | (next & 0x3F);
    }
    i += extra + 1;
    // Beyond the BMP a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, which gives
    // 0xD83D and 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<WideChar>(0xD800 + (c >> 10));
      out += static_cast<WideChar>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<WideChar>(c);
    }
  }
  return true;
}

std::unique_ptr<PacketNode> ReadXmlText(const std::string& document, std::string& failure) {
  ExpatState state;
  state.current = state.document.get();
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser, OnText);
  XML_SetCommentHandler(parser, OnComment);
  const bool parsed = XML_Parse(parser, document.data(), static_cast<int>(document.size()),
                                XML_TRUE) == XML_STATUS_OK;
  // The message and position belong to the parser, so they are copied before it is freed.
  if (!parsed) {
    failure = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
              std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
              std::to_string(XML_GetCurrentColumnNumber(parser));
  }
  XML_ParserFree(parser);
  if (!parsed) return nullptr;
  // Comments beside the root are children of the document node too, so a document that has one
  // there is refused.
  if (state.document->children.size() != 1) {
    failure = "document without exactly one element";
    return nullptr;
  }
  std::unique_ptr<PacketNode> root = std::move(state.document->children.front());
  // The old parent is the document node, which is destroyed with `state` on return.
  root->parent = nullptr;
  return root;
}

std::unique_ptr<PacketNode> ReadBinaryXml(const std::string& document, std::string& failure) {
  return BinaryReader(document).Document(failure);
}

// An edge space counts where the text touches a child: the last one before a following child, the
// first one after a preceding child. Between two children " a " becomes LF, "a", LF. An element
// without children keeps its text unchanged.
std::unique_ptr<PacketNode> ExpectedFromUnindentedXml(const PacketNode& node) {
  auto expected = std::make_unique<PacketNode>(node.name);
  if (node.name == "!--") {
    expected->texts.front() = ExpectedComment(node.texts.front());
    return expected;
  }
  expected->attributes = node.attributes;
  const std::size_t childCount = node.children.size();
  for (std::size_t i = 0; i <= childCount; ++i) {
    WideString text = node.texts[i];
    WideString reads;
    const bool breakAfter = i < childCount && !text.empty() && text.back() == ' ';
    if (breakAfter) text.pop_back();
    // The size is tested after the trailing space is gone. A lone space between two children thus
    // gives one line break, and a lone space after the last child stays a space.
    if (i > 0 && text.size() >= 2 && text.front() == ' ') {
      text.erase(0, 1);
      reads += '\n';
    }
    reads += text;
    if (breakAfter) reads += '\n';
    // The text is set before the child is appended, because appending moves texts.back() on to the
    // next slot.
    expected->texts.back() = reads;
    if (i < childCount) expected->AppendChild(ExpectedFromUnindentedXml(*node.children[i]));
  }
  return expected;
}

std::unique_ptr<PacketNode> ExpectedFromBinaryXml(const PacketNode& node) {
  auto expected = std::make_unique<PacketNode>(node.name);
  for (const auto& [name, value] : node.attributes)
    expected->attributes[name] = TruncatedAtNul(value);
  expected->texts.front() = TruncatedAtNul(node.texts.front());
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    expected->AppendChild(ExpectedFromBinaryXml(*node.children[i]));
    expected->texts.back() = TruncatedAtNul(node.texts[i + 1]);
  }
  return expected;
}

// Names are not examined, just attribute values and texts, including those of comments.
bool HoldsOnlyXmlCharacters(const PacketNode& node) {
  for (const auto& attribute : node.attributes) {
    if (!IsXmlText(attribute.second)) return false;
  }
  for (const WideString& text : node.texts) {
    if (!IsXmlText(text)) return false;
  }
  for (const auto& child : node.children) {
    if (!HoldsOnlyXmlCharacters(*child)) return false;
  }
  return true;
}

// Checks name, attributes, child count, own texts and then children, and stops at the first
// mismatch. Differences deeper down are prefixed with the enclosing elements, as in "<a> <b> text
// 0 ...".
std::string Difference(const PacketNode& expected, const PacketNode& actual) {
  const auto show = [](const WideString& text) {
    std::string shown;
    for (const WideChar c : text) {
      if (c >= 0x20 && c < 0x7F) {
        shown += static_cast<char>(c);
      } else {
        char escape[12];
        std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
        shown += escape;
      }
    }
    return "\"" + shown + "\"";
  };
  const std::string where = "<" + expected.name + ">";
  if (expected.name != actual.name) return "name " + expected.name + " read as " + actual.name;
  if (expected.attributes.size() != actual.attributes.size()) {
    return where + " has " + std::to_string(actual.attributes.size()) + " attributes, not " +
           std::to_string(expected.attributes.size());
  }
  // With equal counts, finding each expected name in `actual` also rules out extra attributes
  // there.
  for (const auto& [name, value] : expected.attributes) {
    const auto found = actual.attributes.find(name);
    if (found == actual.attributes.end()) return where + " lost attribute " + name;
    if (found->second != value) {
      return where + " attribute " + name + " " + show(value) + " read as " + show(found->second);
    }
  }
  // Must come before the loops below, which index the texts and children of `actual` by the sizes
  // of `expected`.
  if (expected.children.size() != actual.children.size()) {
    return where + " has " + std::to_string(actual.children.size()) + " children, not " +
           std::to_string(expected.children.size());
  }
  for (std::size_t i = 0; i < expected.texts.size(); ++i) {
    if (expected.texts[i] != actual.texts[i]) {
      return where + " text " + std::to_string(i) + " " + show(expected.texts[i]) + " read as " +
             show(actual.texts[i]);
    }
  }
  for (std::size_t i = 0; i < expected.children.size(); ++i) {
    std::string inner = Difference(*expected.children[i], *actual.children[i]);
    if (!inner.empty()) return where + " " + inner;
  }
  return {};
}

}  // namespace SerializationTest
