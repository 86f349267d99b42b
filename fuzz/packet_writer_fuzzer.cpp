// Builds a packet tree from the input and writes it both ways: the XML text must parse with
// expat and, where XML can carry the values, give them back; the binary XML must decode to the
// same tree.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "serialization/binary_xml_writer.h"
#include "serialization/packet_format.h"
#include "serialization/xml_text_writer.h"
#include "streams/buf_ofile.h"
// The readers of the round-trip tests.
#include "support/packet_readers.h"

namespace {

using Serialization::PacketNode;

// A byte modulo eight picks the element name, so byte 15 gives "!--", the name under which the
// tree keeps a comment.
const char* const kNames[] = {"a", "B", "item", "x-y", "_n", "n.1", "version", "!--"};
const char* const kAttributeNames[] = {"version", "a", "b", "id", "z9", "x-y"};
// At this depth an open operation is dropped, and it reads no name byte either.
constexpr int kMaxDepth = 64;

// Reads one operation per byte, modulo four: open a child, close, set text, set attribute. The
// bytes 00 02 01 open "item" under the root and close it again. Empty input gives the bare root.
std::unique_ptr<PacketNode> BuildTree(FuzzSupport::Input& input) {
  auto root = std::make_unique<PacketNode>("XML_SERIALIZER");
  PacketNode* current = root.get();
  int depth = 0;
  while (!input.Empty()) {
    switch (input.Byte() % 4) {
      case 0:
        if (depth < kMaxDepth) {
          const char* name = kNames[input.Byte() % (sizeof kNames / sizeof kNames[0])];
          current = &current->AppendChild(std::make_unique<PacketNode>(name));
          ++depth;
        }
        break;
      case 1:
        // The root has no parent, so a close there is ignored and current never becomes null.
        if (current->parent != nullptr) {
          current = current->parent;
          --depth;
        }
        break;
      case 2: current->texts.back() = input.PacketText(); break;
      case 3: {
        const char* name =
            kAttributeNames[input.Byte() % (sizeof kAttributeNames / sizeof kAttributeNames[0])];
        // Setting a name again replaces its value, so an element never carries one attribute
        // twice, which XML forbids.
        current->attributes[name] = input.PacketText();
        break;
      }
    }
  }
  return root;
}

[[noreturn]] void Fail(const std::string& what, const std::string& document) {
  std::fprintf(stderr, "%s\n%s\n", what.c_str(), document.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSupport::Input input(data, size);
  const std::uint32_t flags = input.Byte() & 7;
  const std::unique_ptr<PacketNode> tree = BuildTree(input);

  Common::buf_ofile<unsigned char> text;
  Serialization::WriteXmlText(text, tree.get(), flags);
  const std::string document(text.bytes.begin(), text.bytes.end());
  // XML 1.0 cannot carry some characters even as references, so for such trees the text is written
  // but not parsed.
  if (SerializationTest::HoldsOnlyXmlCharacters(*tree)) {
    std::string failure;
    const auto read = SerializationTest::ReadXmlText(document, failure);
    if (!read) Fail("not well-formed: " + failure, document);
    // Indentation adds whitespace to the texts, so an indented document is checked for
    // well-formedness only.
    if (!(flags & Serialization::kIndentedXml)) {
      const std::string difference = SerializationTest::Difference(
          *SerializationTest::ExpectedFromUnindentedXml(*tree), *read);
      if (!difference.empty()) Fail("value changed: " + difference, document);
    }
  }

  Common::buf_ofile<unsigned char> binary;
  Serialization::WriteBinaryXml(binary, tree.get());
  std::string failure;
  const auto decoded = SerializationTest::ReadBinaryXml(
      std::string(binary.bytes.begin(), binary.bytes.end()), failure);
  // The message shows the XML text of the same tree, because the binary bytes would not be
  // readable.
  if (!decoded) Fail("binary XML not decodable: " + failure, document);
  const std::string difference =
      SerializationTest::Difference(*SerializationTest::ExpectedFromBinaryXml(*tree), *decoded);
  if (!difference.empty()) Fail("binary XML changed: " + difference, document);
  return 0;
}
