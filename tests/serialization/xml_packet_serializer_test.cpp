/*
 * Drives the serializer that collects its calls in a tree of nodes, checking the tree while the
 * calls run and the bytes once the packet is taken. The tree has to be read through Root() first,
 * because GetPacket hands it over and leaves Root() null. BeginObject and EndObject move the
 * current element down and up, and a value write with a name opens an element, sets its text and
 * closes it again. Further tests cover refused calls, errors raised during a close, and nesting so
 * deep that writing or deleting the tree by recursion would exhaust the stack.
 */
#include "serialization/xml_packet_serializer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "errors/error.h"
#include "packet_test_support.h"
#include "small_stack_thread.h"

namespace {

using namespace SerializationTest;
using Serialization::MetaInfo;
using Serialization::Serializer;
using Serialization::XMLPacketSerializer;

// The code expected from an EndObject that has nothing left to close. FailingCloseSerializer
// throws the same code, so the reporter test can recognise its own error.
constexpr std::uint32_t kInconsistent = 0x009C0001;

// Converts each char to one unit by itself, so it suits ASCII only: where char is signed, a byte
// above 0x7F would turn into a negative value first. strlen also ends the text at the first zero
// byte.
Common::WideString W(const char* ascii) {
  return Common::WideString(ascii, ascii + std::strlen(ascii));
}

TEST(XMLPacketSerializer, ObjectHoldingAFieldBuildsTheTree) {
  XMLPacketSerializer serializer(0);
  serializer.BeginObject(MetaInfo("A")).WriteUInt32(MetaInfo("B"), 7u).EndObject(MetaInfo("A"));

  const PacketNode* root = serializer.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name, "XML_SERIALIZER");
  ASSERT_EQ(root->children.size(), 1u);
  // An element with n children carries n + 1 texts: one before each child and one after the last.
  // One child therefore means two texts, both empty here because nothing was written into the root
  // itself.
  EXPECT_EQ(root->texts, std::pmr::vector<Common::WideString>(2));
  const PacketNode& a = *root->children[0];
  EXPECT_EQ(a.name, "A");
  EXPECT_EQ(a.parent, root);
  EXPECT_EQ(a.texts, std::pmr::vector<Common::WideString>(2));
  ASSERT_EQ(a.children.size(), 1u);
  const PacketNode& b = *a.children[0];
  EXPECT_EQ(b.name, "B");
  EXPECT_EQ(b.parent, &a);
  EXPECT_TRUE(b.children.empty());
  // A leaf has a single text, the number in decimal.
  EXPECT_EQ(b.texts, std::pmr::vector<Common::WideString>{W("7")});
  EXPECT_TRUE(b.attributes.empty());
  // The calls were balanced, so the root is the current element again.
  EXPECT_EQ(serializer.GetCurrentMeta().name, "XML_SERIALIZER");
}

// The text each value write leaves in its element.
TEST(XMLPacketSerializer, ValueTexts) {
  // The first three members are printed as hexadecimal numbers and the last eight as bytes in
  // order, with a hyphen after the second of them: 8F01-23456789ABCD.
  const Common::Uuid uuid = {
      0x01234567, 0x89AB, 0x4CDE, {0x8F, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD}};
  const struct {
    const char* what;
    // A std::function rather than a plain function pointer, because the uuid case captures its
    // value.
    std::function<void(Serializer&, const MetaInfo&)> write;
    Common::WideString expected;
    // clang-format off
  } cases[] = {
      {"bool true", [](Serializer& s, const MetaInfo& m) { s.WriteBool(m, true); }, W("1")},
      {"bool false", [](Serializer& s, const MetaInfo& m) { s.WriteBool(m, false); }, W("0")},
      {"uint8 255", [](Serializer& s, const MetaInfo& m) { s.WriteUInt8(m, 255); }, W("255")},
      {"int16 -5", [](Serializer& s, const MetaInfo& m) { s.WriteInt16(m, -5); }, W("-5")},
      {"int16 -1", [](Serializer& s, const MetaInfo& m) { s.WriteInt16(m, -1); }, W("-1")},
      {"uint16 65535", [](Serializer& s, const MetaInfo& m) { s.WriteUInt16(m, 65535); },
       W("65535")},
      {"int32 min",
       [](Serializer& s, const MetaInfo& m) {
         // The magnitude 2147483648 does not fit a signed 32-bit number, so a conversion that
         // negates the value in its own type would overflow here.
         s.WriteInt32(m, std::numeric_limits<std::int32_t>::min());
       },
       W("-2147483648")},
      {"uint32 max", [](Serializer& s, const MetaInfo& m) { s.WriteUInt32(m, 4294967295u); },
       W("4294967295")},
      {"int64 min",
       [](Serializer& s, const MetaInfo& m) {
         // The same edge at 64 bits: 9223372036854775808 has no positive counterpart in the signed
         // type.
         s.WriteInt64(m, std::numeric_limits<std::int64_t>::min());
       },
       W("-9223372036854775808")},
      {"uint64 max",
       [](Serializer& s, const MetaInfo& m) {
         // Has the top bit set, so a detour through a signed type would show up as -1.
         s.WriteUInt64(m, std::numeric_limits<std::uint64_t>::max());
       },
       W("18446744073709551615")},
      {"double", [](Serializer& s, const MetaInfo& m) { s.WriteDouble(m, -0.25); },
       W("-0.250000")},
      {"narrow string widened byte by byte up to NUL",
       [](Serializer& s, const MetaInfo& m) { s.WriteString(m, std::string("A\xE9\0B", 4)); },
       Common::WideString{0x41, 0xE9}},
      {"wide string unchanged",
       [](Serializer& s, const MetaInfo& m) {
         // The last two units are a surrogate pair. They must come through as two separate units,
         // neither joined nor replaced.
         s.WriteWString(m, Common::WideString{0x20AC, ' ', 0xD83D, 0xDE00});
       },
       Common::WideString{0x20AC, ' ', 0xD83D, 0xDE00}},
      {"bytes in Base64",
       [](Serializer& s, const MetaInfo& m) {
         // Six bytes give eight Base64 characters without padding. The last three, 03 D9 7E, split
         // into the six-bit values 0, 61, 37 and 62, which read A9l+ and so cover one of the two
         // symbols of the alphabet.
         s.WriteBytes(m, std::vector<unsigned char>{0x14, 0xFB, 0x9C, 0x03, 0xD9, 0x7E});
       },
       W("FPucA9l+")},
      {"no bytes", [](Serializer& s, const MetaInfo& m) { s.WriteBytes(m, {}); }, {}},
      {"uuid",
       [&uuid](Serializer& s, const MetaInfo& m) { s.WriteUuid(m, uuid); },
       W("01234567-89AB-4CDE-8F01-23456789ABCD")},
      {"empty error packs to the version byte",
       [](Serializer& s, const MetaInfo& m) { s.WriteError(m, Common::Error()); }, W("AQ==")},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new serializer for each case keeps the element under test at index 0.
    XMLPacketSerializer serializer(0);
    c.write(serializer, MetaInfo("F"));
    const PacketNode& root = *serializer.Root();
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0]->name, "F");
    // Compares the whole list, so a second text or a missing one fails as well. For no bytes the
    // list still holds one text, an empty one.
    EXPECT_EQ(root.children[0]->texts, std::pmr::vector<Common::WideString>{c.expected});
    // A value write must close the element that it opened; otherwise the next field would land
    // inside F.
    EXPECT_EQ(serializer.GetCurrentMeta().name, "XML_SERIALIZER");
  }
}

TEST(XMLPacketSerializer, ErrorIsWrittenAsItsPackedBytesInBase64) {
  XMLPacketSerializer serializer(0);
  // The bytes of the tag all differ, so the expected text also pins their order: 88 comes first
  // and 11 last.
  serializer.WriteError(MetaInfo("E"), Common::Error(0x1122334455667788ull, 0x00770001));
  const Common::WideString& text = serializer.Root()->children[0]->texts[0];
  // The packed bytes begin with the version byte, the code 0x00770001 and the line tag (both
  // little-endian), the empty message and the name "$module": 21 bytes, a multiple of 3, so
  // their Base64 does not depend on what follows.
  EXPECT_EQ(text.substr(0, 28), W("AQEAdwCId2ZVRDMiEQAkbW9kdWxl"));
}

TEST(XMLPacketSerializer, ValueWithoutNameReplacesTheCurrentText) {
  XMLPacketSerializer serializer(0);
  serializer.BeginObject(MetaInfo("A"));
  // The second write overwrites the first instead of adding to it: the result is "second", not
  // "1second".
  serializer.WriteUInt32(MetaInfo(), 1u).WriteWString(MetaInfo(), W("second"));
  const PacketNode& a = *serializer.Root()->children[0];
  EXPECT_TRUE(a.children.empty());
  EXPECT_EQ(a.texts, std::pmr::vector<Common::WideString>{W("second")});
  // No bytes assign nothing: the text stays.
  serializer.WriteBytes(MetaInfo(), {});
  // This differs from the named write of no bytes in ValueTexts, which creates an element with an
  // empty text.
  EXPECT_EQ(a.texts, std::pmr::vector<Common::WideString>{W("second")});
  // Empty names open and close nothing.
  serializer.BeginObject(MetaInfo()).EndObject(MetaInfo());
  // Had the empty name been treated like any other, the Begin would have added a child, or the End
  // alone would have closed A.
  EXPECT_EQ(serializer.GetCurrentMeta().name, "A");
}

TEST(XMLPacketSerializer, VersionBecomesAnAttribute) {
  XMLPacketSerializer serializer(0);
  // The attribute comes from the begin.
  serializer.BeginObject(MetaInfo("V", 3)).EndObject(MetaInfo("V", 3));
  // Version 0 stands for no version and must leave the attributes empty, as the second child
  // shows.
  serializer.WriteUInt8(MetaInfo("N", 0), 1);
  const PacketNode& root = *serializer.Root();
  EXPECT_EQ(root.children[0]->attributes,
            (std::pmr::map<std::string, Common::WideString>{{"version", W("3")}}));
  EXPECT_TRUE(root.children[1]->attributes.empty());
}

TEST(XMLPacketSerializer, EndWithoutBeginRaisesInconsistentMetaInfo) {
  XMLPacketSerializer serializer(0);
  try {
    // Only the root is open at this point. It cannot be closed by a caller, so the call raises the
    // error.
    serializer.EndObject(MetaInfo("A"));
    // FAIL returns from the test, so the checks further down run only if the error was raised.
    FAIL() << "no error raised";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.code(), kInconsistent);
    EXPECT_EQ(error.Message(), W("SERIALIZER_ERROR_META_INFO_INCONSISTENT_DURING_SERIALIZE"));
  }
  // No current element is left; what stays usable still works.
  EXPECT_EQ(serializer.GetCurrentMeta().name, "");
  // The context does not depend on a current element, so it can still be set and read after the
  // refusal.
  serializer.SetContext(42);
  EXPECT_EQ(serializer.GetContext(), 42u);
  EXPECT_THROW(serializer.BeginObject(MetaInfo("B")), Common::Error);
  // The nameless write is refused too: it needs a current element to hold the text.
  EXPECT_THROW(serializer.WriteUInt32(MetaInfo(), 1u), Common::Error);
  // The refused End takes away the current element but not the tree. The packet is still written,
  // and the bare root shows that the refused calls left nothing in it.
  EXPECT_EQ(AsString(serializer.GetPacket()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<XML_SERIALIZER />\r\n");
}

TEST(XMLPacketSerializer, EndDoesNotCompareNames) {
  XMLPacketSerializer serializer(0);
  serializer.BeginObject(MetaInfo("A")).BeginObject(MetaInfo("B"));
  // Only the depth counts: the call closes B whatever name it is given.
  serializer.EndObject(MetaInfo("not B"));
  EXPECT_EQ(serializer.GetCurrentMeta().name, "A");
  serializer.EndObject(MetaInfo("x"));
  // A and B are both closed by now, so this third End reaches the root and is refused.
  EXPECT_THROW(serializer.EndObject(MetaInfo("A")), Common::Error);
}

TEST(XMLPacketSerializer, GetPacketHandsOverTheTreeOnce) {
  XMLPacketSerializer serializer(Serialization::kNoXmlDeclaration);
  serializer.WriteUInt32(MetaInfo("N"), 5u);
  EXPECT_EQ(AsString(serializer.GetPacket()), "<XML_SERIALIZER><N>5</N></XML_SERIALIZER>\r\n");
  EXPECT_EQ(serializer.Root(), nullptr);
  // A second take is no error; it gives an empty packet.
  EXPECT_TRUE(serializer.GetPacket().empty());
  EXPECT_EQ(serializer.GetCurrentMeta().name, "");
}

TEST(XMLPacketSerializer, FactoryFlagsChooseTheEncoding) {
  // Goes through the factory and the Serializer interface, so the flags alone decide which form
  // comes out.
  const auto packet = [](std::uint32_t flags) {
    std::unique_ptr<Serializer> serializer = Serialization::CreatePacketSerializer(flags);
    serializer->BeginObject(MetaInfo("A")).WriteUInt32(MetaInfo("B"), 7u).EndObject(MetaInfo("A"));
    return AsString(serializer->GetPacket());
  };
  // The explicit lengths are needed because the bytes contain zeros, at which a plain literal
  // would be cut: 4 + 4 + 14 + 3 = 25. The byte 0x0E is the length of the name XML_SERIALIZER. The
  // second literal is split before A and B because a hexadecimal escape would swallow the letter:
  // \x01A is one escape, not a byte and an A.
  const std::string binary = std::string("BXML\x01\x01\x00\x0EXML_SERIALIZER\x00\x02\x00", 25) +
                             std::string("\x01\x01"
                                         "A\x00\x02\x00\x02\x01"
                                         "B\x00\x01\x01"
                                         "7\x00\x00",
                                         15);
  EXPECT_EQ(packet(Serialization::kBinaryXml), binary);
  // The low three bits, among them those for the byte-order mark and the declaration, leave the
  // binary form unchanged.
  EXPECT_EQ(packet(Serialization::kBinaryXml | 7), binary);
  EXPECT_EQ(packet(Serialization::kNoXmlDeclaration),
            "<XML_SERIALIZER><A><B>7</B></A></XML_SERIALIZER>\r\n");
}

TEST(XMLPacketSerializer, MetaInfoCarriesItsSharedReferences) {
  const auto first = std::make_shared<int>(1);
  const auto second = std::make_shared<int>(2);
  const MetaInfo meta("A", 0, first, second);
  MetaInfo copy = meta;
  EXPECT_EQ(copy.ref1, meta.ref1);
  EXPECT_EQ(copy.ref2, meta.ref2);
  // The three owners are the local pointer, meta and copy.
  EXPECT_EQ(first.use_count(), 3);
  {
    XMLPacketSerializer serializer(0);
    serializer.BeginObject(copy).WriteInt32(copy, 1).EndObject(copy);
    EXPECT_EQ(first.use_count(), 3);  // read, not kept
  }
  // Assigning an empty MetaInfo must release both references, which leaves the local pointer and
  // meta as owners.
  copy = MetaInfo();
  EXPECT_EQ(first.use_count(), 2);
  EXPECT_EQ(second.use_count(), 2);
}

// A close that fails inside a value write is reported at level 4 and the write goes on.
class FailingCloseSerializer : public XMLPacketSerializer {
 public:
  using XMLPacketSerializer::XMLPacketSerializer;
  // Picks the exception: true throws the library's error type, false a standard exception, which
  // the value write has to treat differently.
  bool throwError = true;
  // Value writes close their element through this virtual call. The base runs first, so the
  // current element has already moved back to the parent when the exception is thrown and the next
  // write finds a sound tree.
  Serializer& EndObject(const MetaInfo& meta) override {
    XMLPacketSerializer::EndObject(meta);
    if (throwError) throw Common::Error(0x77, kInconsistent, "close failed");
    throw std::runtime_error("not an error object");
  }
};

struct Report {
  int level;
  std::uint32_t code;
};
// The reporter is a free function that can capture nothing, so it leaves its findings in this
// global. A test that uses it must clear the list first.
std::vector<Report> reports;
void Record(int level, const Common::Error& error) { reports.push_back({level, error.code()}); }

TEST(XMLPacketSerializer, CloseErrorInsideAValueWriteIsReportedAtLevel4) {
  reports.clear();
  // The reporter is shared by the whole process, so the earlier one is kept and put back below.
  const Common::ErrorReporter previous = Common::SetErrorReporter(&Record);
  FailingCloseSerializer serializer(0);
  EXPECT_NO_THROW(serializer.WriteUInt32(MetaInfo("B"), 9u));
  serializer.throwError = false;
  // An exception of another type is not turned into a report; it reaches the caller.
  EXPECT_THROW(serializer.WriteUInt32(MetaInfo("C"), 1u), std::runtime_error);
  // Comes before the ASSERT, which would leave the test on failure and skip the restoring.
  Common::SetErrorReporter(previous);

  // One report for two failing closes: B was reported, C threw.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].level, 4);
  EXPECT_EQ(reports[0].code, kInconsistent);
  // The text is set before the close, so the failure does not lose it.
  EXPECT_EQ(serializer.Root()->children[0]->texts[0], W("9"));
}

// Compares without printing a megabyte of document when it fails.
::testing::AssertionResult SameDocument(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  // The form with both end iterators stops at the shorter string. If one text is a prefix of the
  // other, the offset reported is the length of the shorter one.
  const auto difference =
      std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  return ::testing::AssertionFailure()
         << actual.size() << " bytes written, " << expected.size()
         << " expected, first difference at " << (difference.first - actual.begin());
}

std::string Repeated(const std::string& piece, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += piece;
  return all;
}

TEST(XMLPacketSerializer, DeepNestingIsWrittenOnTheDefaultWindowsStack) {
  // Far deeper than a stack of 1 MB holds with one frame per level.
  constexpr int kDepth = 100000;
  // An element without content is written as one empty tag, so 99999 start tags, one "<A />" and
  // 99999 end tags make up the 100000 levels.
  const std::string xml = "<XML_SERIALIZER>" + Repeated("<A>", kDepth - 1) + "<A />" +
                          Repeated("</A>", kDepth - 1) + "</XML_SERIALIZER>\r\n";
  // Each A above the innermost holds one child between two empty texts; the name is spelled
  // out once; every element's second text follows its child.
  const std::string binary = std::string("BXML\x01\x01\x00\x0E", 8) + "XML_SERIALIZER" +
                             std::string("\x00\x02\x00\x01\x01"
                                         "A"
                                         "\x00\x02\x00",
                                         9) +
                             Repeated(std::string("\x01\x00\x02\x00", 4), kDepth - 2) +
                             std::string("\x01\x00\x01\x00", 4) + std::string(kDepth, '\x00');
  // The expected texts are held by reference, which avoids copying them; both strings outlive the
  // table.
  const struct {
    const char* what;
    std::uint32_t flags;
    const std::string& expected;
  } cases[] = {
      {"XML text", Serialization::kNoXmlDeclaration, xml},
      {"binary XML", Serialization::kBinaryXml, binary},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> packet;
    // The serializer is created, used and destroyed inside the call, so building, writing and
    // deleting the tree all have to manage with the small stack. Only the packet is carried out.
    RunOnSmallStack(kDefaultWindowsStack, [&] {
      XMLPacketSerializer serializer(c.flags);
      // The objects stay open: taking the packet must still produce all the end tags.
      for (int depth = 0; depth < kDepth; ++depth) serializer.BeginObject(MetaInfo("A"));
      packet = serializer.GetPacket();
    });
    EXPECT_TRUE(SameDocument(AsString(packet), c.expected));
  }
}

TEST(PacketNode, DeepTreeIsDeletedWithoutRecursion) {
  auto root = MakeRoot();
  PacketNode* node = root.get();
  // Follows the newest child, so the tree becomes a single chain one million nodes deep.
  for (int depth = 0; depth < 1000000; ++depth) node = &AddChild(*node, "d");
  // A recursive delete overflows the stack here and ends the test binary.
  root.reset();
}

}  // namespace
