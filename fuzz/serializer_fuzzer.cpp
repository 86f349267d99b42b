// Drives the packet serializer through its interface with the begins, ends and value writes that
// the input spells, twice (XML text and binary XML), beside a model tree of our own built by the
// rules of the packet model, with value texts made by the C library and a reference Base64.
// Each serializer's tree must equal the model; the XML text must parse with tinyxml2 and with
// expat and give the model back as far as each reader keeps it; the binary XML must decode to
// the model.

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "errors/packed_error.h"
#include "fuzz_input.h"
#include "serialization/packet_format.h"
#include "serialization/xml_packet_serializer.h"
#include "serializer_call_input.h"
#include "support/base64_reference.h"
#include "support/packet_readers.h"

namespace {

using Common::WideChar;
using Common::WideString;
using FuzzSupport::Input;
using FuzzSupport::kElementNameCount;
using FuzzSupport::kElementNames;
using FuzzSupport::ReadError;
using Serialization::MetaInfo;
using Serialization::PacketNode;
using Serialization::Serializer;
using Serialization::XMLPacketSerializer;

// Once this many elements are open, ReadMeta hands out only empty names, so nothing nests deeper
// until an end lowers the depth.
constexpr std::size_t kMaxDepth = 64;
// The code that ending the root must raise; RunWrites treats any other code as a failure.
constexpr std::uint32_t kInconsistent = 0x009C0001;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// One unit per byte, with no UTF-8 decoding. The cast matters where char is signed: byte 0xE9
// would otherwise widen to 0xFFE9 instead of 0x00E9.
WideString Widened(const std::string& bytes) {
  WideString wide;
  for (const char c : bytes) wide.push_back(static_cast<unsigned char>(c));
  return wide;
}

// Formats twice: the first call, with no buffer, only returns the length, and the second fills a
// buffer of that length plus the terminator. A fixed buffer would be risky, since "%lf" prints the
// largest double with 309 digits before the point.
template <class... Values>
WideString Printed(const char* format, Values... values) {
  std::vector<char> text(static_cast<std::size_t>(std::snprintf(nullptr, 0, format, values...)) +
                         1);
  std::snprintf(text.data(), text.size(), format, values...);
  return Widened(text.data());
}

// The model: the tree that the writes must build, and where the next write goes.
struct Model {
  // Must be declared before current, whose initializer reads it. It owns the whole tree; current
  // only points into it.
  std::unique_ptr<PacketNode> root = std::make_unique<PacketNode>("XML_SERIALIZER");
  PacketNode* current = root.get();
  // Number of open elements below the root; 0 means that current is the root.
  std::size_t depth = 0;

  // An empty name opens nothing and End ignores it too, so a pair of calls with the same meta
  // stays balanced. Version 0 is left out; version 5 becomes the attribute version="5".
  void Begin(const MetaInfo& meta) {
    if (meta.name.empty()) return;
    auto node = std::make_unique<PacketNode>(meta.name);
    if (meta.version != 0)
      node->attributes["version"] = Printed("%llu", static_cast<unsigned long long>(meta.version));
    current = &current->AppendChild(std::move(node));
    ++depth;
  }
  // Closes whatever element is current without comparing names: after a begin of "A", an end of
  // "item" closes "A". The caller must keep a named end away from the root, whose parent is null.
  void End(const MetaInfo& meta) {
    if (meta.name.empty()) return;
    current = current->parent;
    --depth;
  }
  // A value write; null `text` assigns nothing (the empty byte vector).
  void Value(const MetaInfo& meta, const WideString* text) {
    // With an empty name Begin and End do nothing, so the text replaces the first text of the
    // element that is already current.
    Begin(meta);
    if (text) current->texts.front() = *text;
    End(meta);
  }
};

// Both serializers take every write; the model takes it once.
class Writes {
 public:
  // Bit 8 selects binary XML. Masking with 7 keeps it out of the text serializer, and both share
  // the three remaining flags.
  explicit Writes(std::uint32_t flags) : text_(flags & 7u), binary_((flags & 7u) | 8u) {}

  template <class Write>
  void Both(Write&& write) {
    write(text_);
    write(binary_);
  }
  XMLPacketSerializer& Text() { return text_; }
  XMLPacketSerializer& Binary() { return binary_; }

 private:
  XMLPacketSerializer text_;
  XMLPacketSerializer binary_;
};

// The low seven bits choose the name modulo ten and the high bit says that an eight-byte version
// follows. Byte 0x82 gives "b" with a version, byte 0x03 gives "item" with version 0.
MetaInfo ReadMeta(Input& input, const Model& model) {
  const std::uint8_t b = input.Byte();
  std::string name = kElementNames[(b & 0x7F) % kElementNameCount];
  // Clearing the name turns a begin into a no-op and a value write into a write to the current
  // element; the version bytes are still consumed.
  if (model.depth >= kMaxDepth) name.clear();
  return MetaInfo(name, (b & 0x80) ? input.Bits(8) : 0);
}

WideString Base64Of(const unsigned char* bytes, std::size_t length) {
  return Widened(TestSupport::ReferenceBase64(bytes, length));
}

// The packed bytes come from Common::PackError itself, so only their Base64 form is computed
// independently here. The buffer belongs to the caller and is released with delete[] after the
// text is built.
WideString PackedErrorText(const Common::Error& error) {
  std::uint32_t length = 0;
  unsigned char* packed = Common::PackError(error, length);
  const WideString text = Base64Of(packed, length);
  delete[] packed;
  return text;
}

// One write of each kind, chosen by `op`, with its value from the input.
void ValueWrite(std::uint8_t op, Input& input, Writes& writes, Model& model) {
  // The meta is read before the value. Swapping the two would change what existing inputs spell.
  const MetaInfo meta = ReadMeta(input, model);
  WideString expected;
  switch (op) {
    case 0: {
      std::vector<unsigned char> bytes(input.Byte() % 64);
      for (unsigned char& b : bytes) b = input.Byte();
      writes.Both([&](Serializer& s) { s.WriteBytes(meta, bytes); });
      // An empty byte vector still opens and closes its element but leaves the text alone. With an
      // empty name the current element therefore keeps its old text, whereas an empty string in
      // case 3 would erase it.
      if (bytes.empty()) return model.Value(meta, nullptr);
      expected = Base64Of(bytes.data(), bytes.size());
      break;
    }
    case 1: {
      const auto value = static_cast<std::uint16_t>(input.Bits(2));
      writes.Both([&](Serializer& s) { s.WriteUInt16(meta, value); });
      expected = Printed("%llu", static_cast<unsigned long long>(value));
      break;
    }
    case 2: {
      // The cast restores the sign before widening: input bits 0xFFFF must be written as "-1", not
      // "65535".
      const auto value = static_cast<std::int16_t>(input.Bits(2));
      writes.Both([&](Serializer& s) { s.WriteInt16(meta, value); });
      expected = Printed("%lli", static_cast<long long>(value));
      break;
    }
    case 3: {
      std::string value;
      for (std::size_t length = input.Byte() % 24; length > 0; --length)
        value.push_back(static_cast<char>(input.Byte()));
      writes.Both([&](Serializer& s) { s.WriteString(meta, value); });
      expected = Widened(value.c_str());  // up to the first zero byte
      break;
    }
    case 4: {
      const auto value = static_cast<std::int64_t>(input.Bits(8));
      writes.Both([&](Serializer& s) { s.WriteInt64(meta, value); });
      expected = Printed("%lli", static_cast<long long>(value));
      break;
    }
    case 5: {
      const auto value = static_cast<std::int32_t>(input.Bits(4));
      writes.Both([&](Serializer& s) { s.WriteInt32(meta, value); });
      expected = Printed("%lli", static_cast<long long>(value));
      break;
    }
    case 6: {
      const std::uint64_t value = input.Bits(8);
      writes.Both([&](Serializer& s) { s.WriteUInt64(meta, value); });
      expected = Printed("%llu", static_cast<unsigned long long>(value));
      break;
    }
    case 7: {
      const std::uint64_t bits = input.Bits(8);
      double value;
      // Copying raw bits reaches infinities, NaNs and negative zero as well as ordinary numbers.
      // The expected text has six decimals, so 1e-7 becomes "0.000000".
      std::memcpy(&value, &bits, sizeof value);
      writes.Both([&](Serializer& s) { s.WriteDouble(meta, value); });
      expected = Printed("%lf", value);
      break;
    }
    case 8: {
      const auto value = static_cast<std::uint32_t>(input.Bits(4));
      writes.Both([&](Serializer& s) { s.WriteUInt32(meta, value); });
      expected = Printed("%llu", static_cast<unsigned long long>(value));
      break;
    }
    case 9: {
      const WideString value = input.PacketText();
      writes.Both([&](Serializer& s) { s.WriteWString(meta, value); });
      expected = value;
      break;
    }
    case 10: {
      const Common::Error value = ReadError(input);
      writes.Both([&](Serializer& s) { s.WriteError(meta, value); });
      expected = PackedErrorText(value);
      break;
    }
    case 11: {
      Common::Uuid value;
      value.data1 = static_cast<std::uint32_t>(input.Bits(4));
      value.data2 = static_cast<std::uint16_t>(input.Bits(2));
      value.data3 = static_cast<std::uint16_t>(input.Bits(2));
      for (std::uint8_t& b : value.data4) b = input.Byte();
      writes.Both([&](Serializer& s) { s.WriteUuid(meta, value); });
      const std::uint8_t* d = value.data4;
      // Fields are padded to full width in upper-case hex: a data1 of 0x1A prints as 0000001A. The
      // first two bytes of data4 form the fourth group and the other six the last.
      expected = Printed(
          "%08lX-%04hX-%04hX-%02X%02X-%02X%02X%02X%02X%02X%02X",
          static_cast<unsigned long>(value.data1), static_cast<unsigned short>(value.data2),
          static_cast<unsigned short>(value.data3), d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
      break;
    }
    case 12: {
      const std::uint8_t value = input.Byte();
      writes.Both([&](Serializer& s) { s.WriteUInt8(meta, value); });
      // The byte is expected as a number, not a character: 65 gives "65", not "A".
      expected = Printed("%llu", static_cast<unsigned long long>(value));
      break;
    }
    // Reached with op 13, the last of the value kinds that RunWrites passes on.
    default: {
      const bool value = (input.Byte() & 1) != 0;
      writes.Both([&](Serializer& s) { s.WriteBool(meta, value); });
      expected = Printed("%llu", value ? 1ull : 0ull);
      break;
    }
  }
  model.Value(meta, &expected);
}

// Runs the writes the input spells. False when it ended with an EndObject of the root, after
// which the serializers have no current element.
bool RunWrites(Input& input, Writes& writes, Model& model) {
  while (!input.Empty()) {
    // Values 0 to 13 are value writes, 14 begins an element, 15 ends one and 16 sets the context.
    // Byte 31 gives 14, a begin.
    const std::uint8_t op = input.Byte() % 17;
    if (op == 14) {
      const MetaInfo meta = ReadMeta(input, model);
      writes.Both([&](Serializer& s) { s.BeginObject(meta); });
      model.Begin(meta);
    } else if (op == 15) {
      // The name is drawn without regard to the open element, so ends with a mismatched name are
      // exercised too.
      const MetaInfo meta(kElementNames[input.Byte() % kElementNameCount]);
      // Only a named end counts as ending the root; an empty name goes on to the ordinary path
      // below, where the model ignores it.
      if (!meta.name.empty() && model.depth == 0) {
        writes.Both([&](Serializer& s) {
          try {
            s.EndObject(meta);
          } catch (const Common::Error& error) {
            if (error.code() != kInconsistent) Fail("end of the root raised another error");
            // Leaves the lambda for this serializer only. Reaching the Fail below therefore means
            // that EndObject returned without throwing.
            return;
          }
          Fail("end of the root raised nothing");
        });
        // The model is not told of this end, so its current stays at the root, and the rest of the
        // input goes unread.
        return false;
      }
      writes.Both([&](Serializer& s) { s.EndObject(meta); });
      model.End(meta);
    } else if (op == 16) {
      const std::uint64_t context = input.Bits(8);
      writes.Both([&](Serializer& s) {
        s.SetContext(context);
        if (s.GetContext() != context) Fail("context changed");
      });
    } else {
      ValueWrite(op, input, writes, model);
    }
    // Runs after each operation, so a divergence is reported at the call that caused it rather
    // than in the final tree. With nothing open, the name expected is that of the root.
    writes.Both([&](Serializer& s) {
      if (s.GetCurrentMeta().name != model.current->name) Fail("current element differs");
    });
  }
  return true;
}

// tinyxml2's reading of a document as a tree: texts and CDATA sections join into the texts of
// their element, comments become elements named "!--".
void AppendContent(const tinyxml2::XMLElement& element, PacketNode& node) {
  for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
    WideString value;
    if (!SerializationTest::DecodeUtf8(a->Value(), value)) Fail("attribute not UTF-8");
    node.attributes[a->Name()] = value;
  }
  for (const tinyxml2::XMLNode* child = element.FirstChild(); child; child = child->NextSibling()) {
    WideString text;
    if (const tinyxml2::XMLElement* e = child->ToElement()) {
      // The child is attached first and then filled by recursion, so document order is kept.
      AppendContent(*e, node.AppendChild(std::make_unique<PacketNode>(e->Name())));
    } else if (child->ToComment()) {
      if (!SerializationTest::DecodeUtf8(child->Value(), text)) Fail("comment not UTF-8");
      node.AppendChild(std::make_unique<PacketNode>("!--")).texts.front() = text;
    } else if (child->ToText()) {
      if (!SerializationTest::DecodeUtf8(child->Value(), text)) Fail("text not UTF-8");
      // Appends because tinyxml2 reports text and a neighbouring CDATA section as separate nodes;
      // assigning would keep only the last piece.
      node.texts.back() += text;
    }
  }
}

// tinyxml2 drops runs of raw whitespace between markup, indentation adds some: texts compare
// without their whitespace (expat checks it exactly).
void DropWhitespace(PacketNode& node) {
  // Only texts are stripped; attribute values keep their whitespace and are compared with it. Both
  // trees must go through this, or their texts would differ.
  for (WideString& text : node.texts) {
    WideString kept;
    for (const WideChar c : text) {
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') kept.push_back(c);
    }
    text = kept;
  }
  for (const auto& child : node.children) DropWhitespace(*child);
}

// Checks the prologue against the flags, then the tree as tinyxml2 reads it, then the exact texts
// with expat. The prologue checks come first because they hold even for a model whose characters
// XML cannot carry.
void CheckXmlText(const std::vector<unsigned char>& packet, std::uint32_t flags,
                  const PacketNode& model) {
  const std::string document(packet.begin(), packet.end());
  const bool mark = document.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (mark != ((flags & Serialization::kByteOrderMark) != 0)) Fail("byte-order mark");
  // The declaration must come right at the start, or at offset 3 when the three-byte mark precedes
  // it.
  const bool declared = document.compare(mark ? 3 : 0, 5, "<?xml") == 0;
  // The flag is negative, so equality is the error: declared although suppressed, or missing
  // although wanted.
  if (declared == ((flags & Serialization::kNoXmlDeclaration) != 0)) Fail("declaration");
  if (!SerializationTest::HoldsOnlyXmlCharacters(model)) return;

  tinyxml2::XMLDocument parsed;
  if (parsed.Parse(document.data(), document.size()) != tinyxml2::XML_SUCCESS)
    Fail(std::string("tinyxml2: ") + parsed.ErrorStr() + "\n" + document);
  const tinyxml2::XMLElement* root = parsed.RootElement();
  if (!root || root->NextSiblingElement()) Fail("tinyxml2: not one root element\n" + document);
  PacketNode read(root->Name());
  AppendContent(*root, read);
  // The unindented expectation also serves indented documents, because the whitespace that
  // indentation adds is dropped from both sides.
  const std::unique_ptr<PacketNode> expected = SerializationTest::ExpectedFromUnindentedXml(model);
  DropWhitespace(*expected);
  DropWhitespace(read);
  std::string difference = SerializationTest::Difference(*expected, read);
  if (!difference.empty()) Fail("tinyxml2 reads another tree: " + difference + "\n" + document);

  // Past this point whitespace counts, and indentation would show up as changed texts.
  if (flags & Serialization::kIndentedXml) return;
  std::string failure;
  const std::unique_ptr<PacketNode> exact = SerializationTest::ReadXmlText(document, failure);
  if (!exact) Fail("expat: " + failure + "\n" + document);
  // The expectation is built afresh, since DropWhitespace has altered the earlier one.
  difference =
      SerializationTest::Difference(*SerializationTest::ExpectedFromUnindentedXml(model), *exact);
  if (!difference.empty()) Fail("expat reads another tree: " + difference + "\n" + document);
}

// Takes no flags and has no character filter, so it also covers models that CheckXmlText stops
// short of parsing.
void CheckBinaryXml(const std::vector<unsigned char>& packet, const PacketNode& model) {
  std::string failure;
  const std::unique_ptr<PacketNode> decoded =
      SerializationTest::ReadBinaryXml(std::string(packet.begin(), packet.end()), failure);
  if (!decoded) Fail("binary XML not decodable: " + failure);
  const std::string difference =
      SerializationTest::Difference(*SerializationTest::ExpectedFromBinaryXml(model), *decoded);
  if (!difference.empty()) Fail("binary XML reads another tree: " + difference);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  const std::uint32_t flags = input.Byte() & 7u;
  Writes writes(flags);
  Model model;
  // Ending the root stops the writes but not the checks: the trees and packets are still compared
  // below.
  if (!RunWrites(input, writes, model)) {
    writes.Both([&](Serializer& s) {
      if (!s.GetCurrentMeta().name.empty()) Fail("a current element after the end of the root");
    });
  }
  // Compares the trees before GetPacket is called, because taking a packet changes the serializer:
  // a second one must be empty. Elements still open when the input ran out are part of the
  // comparison.
  writes.Both([&](XMLPacketSerializer& s) {
    const std::string difference = SerializationTest::Difference(*model.root, *s.Root());
    if (!difference.empty()) Fail("serializer built another tree: " + difference);
  });

  CheckXmlText(writes.Text().GetPacket(), flags, *model.root);
  CheckBinaryXml(writes.Binary().GetPacket(), *model.root);
  writes.Both([&](Serializer& s) {
    if (!s.GetPacket().empty()) Fail("second packet not empty");
  });
  return 0;
}
