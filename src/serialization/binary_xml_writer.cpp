#include "serialization/binary_xml_writer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "errors/error.h"
#include "errors/utf8.h"
#include "streams/write_exactly.h"

namespace Serialization {
namespace {

constexpr char kMagic[] = "BXML";
constexpr unsigned char kHeaderByte = 0x01;
// Packets are a few levels deep: room for them costs one allocation for the whole document.
constexpr std::size_t kTypicalDepth = 8;
// What the stream receives at a time, unless a single text is longer.
constexpr std::size_t kChunkBytes = 4096;
// An element's attribute count is a single byte.
constexpr std::size_t kMostAttributes = 0xFF;

constexpr std::uint32_t kTooManyAttributes = 0x009C0008;
// Line tag of the one site that records it; fixed for good, since it identifies the site.
constexpr std::uint64_t kTagTooManyAttributes = 0x42584D4C'00000001;

// The document is built in a chunk of memory and handed to the stream a chunk at a time, not
// byte by byte: a short write is recorded by the stream, and the rest is still written.
class BinaryXmlWriter {
 public:
  explicit BinaryXmlWriter(Common::o_file& out) : out_(out) { chunk_.reserve(kChunkBytes); }

  void WriteDocument(const PacketNode& root) {
    chunk_.append(kMagic, sizeof kMagic - 1);
    WriteByte(kHeaderByte);
    WriteByte(kHeaderByte);
    WriteTree(root);
    Flush();
  }

 private:
  void WriteByte(unsigned char value) { chunk_ += static_cast<char>(value); }

  void Flush() {
    if (!chunk_.empty()) Common::WriteExactly(out_, chunk_.data(), chunk_.size());
    chunk_.clear();
  }

  void FlushWhenFull() {
    if (chunk_.size() >= kChunkBytes) Flush();
  }

  // Seven bits per byte, least significant group first, bit 7 set while more follow.
  void WriteVarint(std::uint64_t value) {
    do {
      unsigned char group = value & 0x7F;
      value >>= 7;
      if (value != 0) group |= 0x80;
      WriteByte(group);
    } while (value != 0);
  }

  void WriteName(const std::string& name) {
    // Looked up before inserting: most names are repeats, and emplace would build a map node
    // for each of them first.
    const auto known = names_.find(name);
    if (known != names_.end()) {
      WriteVarint(known->second);
      return;
    }
    const std::size_t index = names_.size();
    names_.emplace(name, index);
    WriteVarint(index);
    WriteVarint(name.size());
    chunk_ += name;
  }

  // A text ends at its first NUL, as the format's texts do.
  void WriteString(const Common::WideString& text) {
    const std::size_t units = std::char_traits<Common::WideChar>::length(text.c_str());
    WriteVarint(Common::Utf8Size(text.data(), units));
    Common::AppendUtf8(chunk_, text.data(), units);
  }

  // Name, attributes, text count and text 0: everything of an element before its first child.
  // False, with the error recorded and nothing written, when its attributes outnumber the count
  // byte: a count taken modulo 256 would make every later byte read as something else.
  bool WriteElementStart(const PacketNode& node) {
    if (node.attributes.size() > kMostAttributes) {
      Flush();  // what came before reaches the stream first, and so does its failure
      out_.record_error(Common::Error(kTagTooManyAttributes, kTooManyAttributes,
                                      "SERIALIZER_ERROR_TOO_MANY_ATTRIBUTES"));
      return false;
    }
    WriteName(node.name);
    WriteByte(static_cast<unsigned char>(node.attributes.size()));
    for (const auto& [name, value] : node.attributes) {
      WriteName(name);
      WriteString(value);
    }
    WriteVarint(node.children.size() + 1);
    WriteString(node.texts.front());
    return true;
  }

  // Depth first through a stack of its own, not the caller's: a tree is as deep as memory
  // allows, and the thread that asks for the packet may have a small stack. An element that
  // cannot be written ends the document there.
  void WriteTree(const PacketNode& root) {
    struct OpenElement {
      const PacketNode* node;
      std::size_t nextChild;
    };
    std::vector<OpenElement> open;
    open.reserve(kTypicalDepth);
    if (!WriteElementStart(root)) return;
    open.push_back({&root, 0});
    while (!open.empty()) {
      OpenElement& element = open.back();
      if (element.nextChild == element.node->children.size()) {
        open.pop_back();
        // The text that follows the element just finished in its parent.
        if (!open.empty()) WriteString(open.back().node->texts[open.back().nextChild]);
        continue;
      }
      const PacketNode& child = *element.node->children[element.nextChild++];
      if (!WriteElementStart(child)) return;
      open.push_back({&child, 0});
      FlushWhenFull();
    }
  }

  Common::o_file& out_;
  std::map<std::string, std::size_t> names_;
  std::string chunk_;
};

}  // namespace

bool WriteBinaryXml(Common::o_file& out, const PacketNode* root) {
  if (root != nullptr) BinaryXmlWriter(out).WriteDocument(*root);
  return !out.has_error();
}

}  // namespace Serialization
