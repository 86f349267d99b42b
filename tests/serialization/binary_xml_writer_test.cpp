#include "serialization/binary_xml_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "packet_test_support.h"
#include "streams/buf_ofile.h"
#include "streams/stream_errors.h"

namespace {

using namespace SerializationTest;
using Serialization::WriteBinaryXml;

const std::string kHeader("BXML\x01\x01", 6);
constexpr std::uint32_t kTooManyAttributes = 0x009C0008;
const std::string kRootName = std::string("\x00\x0E", 2) + "XML_SERIALIZER";

std::string Bytes(std::initializer_list<unsigned> bytes) {
  std::string result;
  for (unsigned b : bytes) result += static_cast<char>(b);
  return result;
}

std::string BinaryOf(const PacketNode& root) {
  Common::buf_ofile<unsigned char> out;
  EXPECT_TRUE(WriteBinaryXml(out, &root));
  return AsString(out.bytes);
}

struct DocumentCase {
  const char* what;
  std::function<void(PacketNode& root)> build;
  std::string expected;  // everything after the header
};

TEST(BinaryXmlWriter, Documents) {
  const std::string longText(200, 'x');
  const std::string longerText(300, 'y');
  // clang-format off
  const DocumentCase cases[] = {
      {"empty root", [](PacketNode&) {}, kRootName + Bytes({0x00, 0x01, 0x00})},
      {"repeated element name uses its index",
       [](PacketNode& root) {
         AddChild(root, "A", HOLLIN_WIDE("1"));
         AddChild(root, "A");
       },
       kRootName + Bytes({0x00, 0x03, 0x00}) +              // root: no attributes, 3 texts
           Bytes({0x01, 0x01, 'A', 0x00, 0x01, 0x01, '1'}) +  // first A, spelled out
           Bytes({0x00}) +                                   // text 1 of the root
           Bytes({0x01, 0x00, 0x01, 0x00}) +                 // second A, by index
           Bytes({0x00})},
      {"attribute reuses an element name",
       [](PacketNode& root) {
         AddChild(root, "version");
         AddChild(root, "E").attributes["version"] = HOLLIN_WIDE("2");
       },
       kRootName + Bytes({0x00, 0x03, 0x00}) + Bytes({0x01, 0x07}) + "version" +
           Bytes({0x00, 0x01, 0x00}) + Bytes({0x00}) +
           Bytes({0x02, 0x01, 'E', 0x01, 0x01, 0x01, '2', 0x01, 0x00}) + Bytes({0x00})},
      {"200-byte text", [&](PacketNode& root) { root.texts[0].assign(200, 'x'); },
       kRootName + Bytes({0x00, 0x01, 0xC8, 0x01}) + longText},
      {"300-byte text", [&](PacketNode& root) { root.texts[0].assign(300, 'y'); },
       kRootName + Bytes({0x00, 0x01, 0xAC, 0x02}) + longerText},
      {"UTF-8 per code unit",
       [](PacketNode& root) {
         root.texts[0] = Common::WideString{0x00E9, 0x20AC, 0xD83D, 0xDE00};
       },
       kRootName + Bytes({0x00, 0x01, 0x0B, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xED, 0xA0, 0xBD,
                          0xED, 0xB8, 0x80})},
      {"text ends at NUL",
       [](PacketNode& root) { root.texts[0] = Common::WideString{'a', 'b', 0, 'c'}; },
       kRootName + Bytes({0x00, 0x01, 0x02, 'a', 'b'})},
      {"comment name is an ordinary element",
       [](PacketNode& root) { AddChild(root, "!--", HOLLIN_WIDE("c")); },
       kRootName + Bytes({0x00, 0x02, 0x00, 0x01, 0x03, '!', '-', '-', 0x00, 0x01, 0x01, 'c',
                          0x00})},
  };
  // clang-format on
  for (const DocumentCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = MakeRoot();
    c.build(*root);
    EXPECT_EQ(BinaryOf(*root), kHeader + c.expected);
  }
}

TEST(BinaryXmlWriter, LengthPrefixesAtTheSevenBitBoundaries) {
  const struct {
    std::size_t length;
    std::string prefix;
    // clang-format off
  } cases[] = {
      {0, Bytes({0x00})},          {1, Bytes({0x01})},
      {127, Bytes({0x7F})},        {128, Bytes({0x80, 0x01})},
      {16383, Bytes({0xFF, 0x7F})}, {16384, Bytes({0x80, 0x80, 0x01})},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    auto root = MakeRoot();
    root->texts[0].assign(c.length, 'x');
    EXPECT_EQ(BinaryOf(*root),
              kHeader + kRootName + Bytes({0x00, 0x01}) + c.prefix + std::string(c.length, 'x'));
  }
}

// The count is one byte: an element with more attributes cannot be written, and a count taken
// modulo 256 would make every later byte read as something else.
TEST(BinaryXmlWriter, AttributeCountAboveAByteIsRecordedAndEndsTheDocument) {
  const std::string rootStart = kHeader + kRootName + Bytes({0x00, 0x03, 0x00});
  const struct {
    const char* what;
    int count;
    bool written;
  } cases[] = {{"255 attributes", 255, true},
               {"256 attributes", 256, false},
               {"1000 attributes", 1000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = MakeRoot();
    PacketNode& full = AddChild(*root, "E");
    // Three digits, so that map order is number order.
    for (int i = 0; i < c.count; ++i) {
      full.attributes["a" + std::to_string(1000 + i).substr(1)] = {};
    }
    AddChild(*root, "F");
    Common::buf_ofile<unsigned char> out;
    EXPECT_EQ(WriteBinaryXml(out, root.get()), c.written);
    const std::string document = AsString(out.bytes);
    if (c.written) {
      EXPECT_FALSE(out.has_error());
      ASSERT_GT(document.size(), rootStart.size() + 3);
      EXPECT_EQ(document.substr(rootStart.size(), 4), Bytes({0x01, 0x01, 'E', 0xFF}));
      // Names 0 and 1 are the root and E: the last attribute is spelled out as name 256, and
      // F, the element after E, ends the document as name 257.
      EXPECT_NE(document.find(Bytes({0x80, 0x02, 0x04}) + "a254"), std::string::npos);
      EXPECT_EQ(document.substr(document.size() - 9),
                Bytes({0x00, 0x81, 0x02, 0x01, 'F', 0x00, 0x01, 0x00, 0x00}));
    } else {
      ASSERT_TRUE(out.has_error());
      EXPECT_EQ(out.error.code(), kTooManyAttributes);
      const std::string expected = "SERIALIZER_ERROR_TOO_MANY_ATTRIBUTES";
      EXPECT_EQ(out.error.Message(), Common::WideString(expected.begin(), expected.end()));
      // Nothing of the element or what follows it.
      EXPECT_EQ(document, rootStart);
    }
  }
}

TEST(BinaryXmlWriter, RootWithTooManyAttributesWritesOnlyTheHeader) {
  auto root = MakeRoot();
  for (int i = 0; i < 256; ++i) root->attributes["a" + std::to_string(i)] = {};
  Common::buf_ofile<unsigned char> out;
  EXPECT_FALSE(WriteBinaryXml(out, root.get()));
  EXPECT_EQ(out.error.code(), kTooManyAttributes);
  EXPECT_EQ(AsString(out.bytes), kHeader);
}

// A short write before the element stays the stream's error: the first failure is kept.
TEST(BinaryXmlWriter, TooManyAttributesAfterAShortWriteKeepsTheShortWrite) {
  auto root = MakeRoot();
  PacketNode& full = AddChild(*root, "E");
  for (int i = 0; i < 256; ++i) full.attributes["a" + std::to_string(i)] = {};
  RecordingFile out(0, 1);  // all but the last byte before E
  EXPECT_FALSE(WriteBinaryXml(out, root.get()));
  EXPECT_EQ(out.error.code(), Common::kStreamDiskFullCode);
  EXPECT_EQ(out.Joined(), kHeader + kRootName + Bytes({0x00, 0x02}));
}

// The stream receives the document a few kilobytes at a time, never byte by byte; a short write
// loses only the bytes it refused, and the rest of the document still follows.
TEST(BinaryXmlWriter, DocumentReachesTheStreamInChunksAndAShortWriteLosesOnlyItsBytes) {
  auto root = MakeRoot();
  for (int i = 0; i < 6; ++i) AddChild(*root, "T").texts[0].assign(3000, 'x');
  Common::buf_ofile<unsigned char> whole;
  ASSERT_TRUE(WriteBinaryXml(whole, root.get()));
  std::string expected = AsString(whole.bytes);

  RecordingFile out(1, 1);
  EXPECT_FALSE(WriteBinaryXml(out, root.get()));
  ASSERT_TRUE(out.has_error());
  EXPECT_EQ(out.error.code(), Common::kStreamDiskFullCode);
  ASSERT_GE(out.chunks.size(), 3u);
  EXPECT_LE(out.chunks.size(), expected.size() / 4096 + 1);
  expected.erase(out.chunks[0].size() + out.chunks[1].size(), 1);
  EXPECT_EQ(out.Joined(), expected);
}

TEST(BinaryXmlWriter, NoRootWritesNothing) {
  RecordingFile out;
  WriteBinaryXml(out, nullptr);
  EXPECT_TRUE(out.chunks.empty());
}

}  // namespace
