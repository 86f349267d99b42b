// Random trees written as XML text come back from expat with every value unchanged, and as
// binary XML from our decoder as the same tree.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "packet_test_support.h"
#include "serialization/binary_xml_writer.h"
#include "serialization/packet_format.h"
#include "serialization/xml_text_writer.h"
#include "streams/buf_ofile.h"
#include "support/packet_readers.h"

namespace {

using namespace SerializationTest;
using Common::WideChar;
using Common::WideString;

// The characters that the writers treat specially, ASCII around them, and non-ASCII of every
// UTF-8 length that XML carries.
const WideChar kAlphabet[] = {' ', ' ', ' ',    '\t',   '\n',   '\n',   '\r',   '<',    '&',
                              '"', '>', ']',    '\'',   '-',    '-',    'a',    'b',    'Z',
                              '0', '!', 0x00E9, 0x07FF, 0x0800, 0x20AC, 0x4E2D, 0xE000, 0xFFFD};
const char* const kElementNames[] = {"a", "B", "item", "x-y", "_n", "n.1", "version", "!--"};
const char* const kAttributeNames[] = {"version", "a", "b", "id", "z9", "x-y"};

class TreeMaker {
 public:
  explicit TreeMaker(unsigned seed) : random_(seed) {}

  std::unique_ptr<PacketNode> Tree() {
    auto root = MakeRoot();
    Fill(*root, 0);
    return root;
  }

 private:
  // A number from 0 to bound - 1. The bound must be at least 1, since 0 - 1 would wrap to the
  // largest size_t.
  std::size_t Below(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
  }

  WideString Text() {
    WideString text;
    // One text in four is empty outright; the rest have 0 to 13 pieces, where a piece is one unit
    // or the three of "]]>".
    const std::size_t length = Below(4) == 0 ? 0 : Below(14);
    for (std::size_t i = 0; i < length; ++i) {
      if (Below(40) == 0) {
        text += HOLLIN_WIDE("]]>");
      } else {
        text += kAlphabet[Below(std::size(kAlphabet))];
      }
    }
    return text;
  }

  void Fill(PacketNode& node, int depth) {
    for (std::size_t i = Below(3); i > 0; --i) {
      node.attributes[kAttributeNames[Below(std::size(kAttributeNames))]] = Text();
    }
    node.texts.front() = Text();
    if (node.name == "!--") return;
    const std::size_t childCount = depth < 4 ? Below(5) : 0;
    for (std::size_t i = 0; i < childCount; ++i) {
      PacketNode& child = node.AppendChild(
          std::make_unique<PacketNode>(kElementNames[Below(std::size(kElementNames))]));
      Fill(child, depth + 1);
      node.texts.back() = Text();
    }
  }

  std::mt19937 random_;
};

constexpr unsigned kTrees = 400;

TEST(PacketRoundTrip, XmlTextGivesBackEveryValue) {
  for (const std::uint32_t flags : {0u, 2u, 4u, 6u}) {
    for (unsigned seed = 0; seed < kTrees; ++seed) {
      SCOPED_TRACE("flags " + std::to_string(flags) + ", seed " + std::to_string(seed));
      const auto tree = TreeMaker(seed).Tree();
      Common::buf_ofile<unsigned char> out;
      Serialization::WriteXmlText(out, tree.get(), flags);
      const std::string document = AsString(out.bytes);
      std::string failure;
      const auto read = ReadXmlText(document, failure);
      ASSERT_NE(read, nullptr) << failure << "\n" << document;
      ASSERT_EQ(Difference(*ExpectedFromUnindentedXml(*tree), *read), "") << document;
    }
  }
}

TEST(PacketRoundTrip, BinaryXmlGivesBackTheTree) {
  for (unsigned seed = 0; seed < kTrees; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const auto tree = TreeMaker(seed).Tree();
    Common::buf_ofile<unsigned char> out;
    Serialization::WriteBinaryXml(out, tree.get());
    std::string failure;
    const auto read = ReadBinaryXml(AsString(out.bytes), failure);
    ASSERT_NE(read, nullptr) << failure;
    // Compared with the tree itself: kAlphabet holds no NUL, so the cut that ExpectedFromBinaryXml
    // models cannot occur.
    ASSERT_EQ(Difference(*tree, *read), "");
  }
}

// The reader used above must see the faults it is there to catch.
TEST(PacketRoundTrip, ReadersRejectWhatIsWrong) {
  std::string failure;
  EXPECT_EQ(ReadXmlText("<a>x]]>y</a>", failure), nullptr);
  EXPECT_EQ(ReadXmlText("<a b=\"1\" b=\"2\"/>", failure), nullptr);
  auto tree = MakeRoot();
  tree->texts.front() = HOLLIN_WIDE("a b");
  const auto read = ReadXmlText("<XML_SERIALIZER>a  b</XML_SERIALIZER>", failure);
  ASSERT_NE(read, nullptr) << failure;
  EXPECT_NE(Difference(*tree, *read), "");
  EXPECT_EQ(ReadBinaryXml(std::string("BXML\x01\x01\x00\x05"
                                      "ab",
                                      10),
                          failure),
            nullptr);
}

}  // namespace
