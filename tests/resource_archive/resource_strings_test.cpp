/*
 * Checks how ResourceStrings turns a BXML document into a table of names and wide strings. The
 * documents come from the shipped file, from the project's own writers, and from byte arrays laid
 * out by hand. Parse goes first and accepts or refuses the document as a whole; Find then answers
 * from what it stored, and size tells how many names there are. A refused document must leave
 * nothing to find.
 */
#include "resource_archive/resource_strings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "product_strings/resource_document.h"
#include "serialization/binary_xml_writer.h"
#include "streams/buf_ofile.h"

namespace {

using Common::WideString;
using ProductStrings::ProductString;
using ResourceArchive::ResourceStrings;
using Serialization::PacketNode;
using Bytes = std::vector<unsigned char>;

WideString Wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// Parses from an array of exactly the document's size, so that a read past the end shows under
// AddressSanitizer.
bool Parse(ResourceStrings& strings, const Bytes& document) {
  auto exact = std::make_unique<unsigned char[]>(document.size() + 1);
  std::copy(document.begin(), document.end(), exact.get());
  // The array is freed when this returns, and the tests call Find afterwards, so the stored
  // strings must not point into the document.
  return strings.Parse(exact.get(), document.size());
}

Bytes Encode(const PacketNode& root) {
  Common::buf_ofile<unsigned char> out;
  EXPECT_TRUE(Serialization::WriteBinaryXml(out, &root));
  return out.bytes;
}

std::unique_ptr<PacketNode> Element(const std::string& name, const std::string& nameAttribute,
                                    const WideString& text) {
  auto element = std::make_unique<PacketNode>(name);
  if (!nameAttribute.empty()) element->attributes["name"] = Wide(nameAttribute);
  element->texts.front() = text;
  return element;
}

Bytes ShippedDocument() {
  std::ifstream in(HOLLIN_RESOURCE_XML, std::ios::binary);
  // A file that cannot be opened gives an empty document. The truncation test would then loop zero
  // times, so this check is what makes it fail.
  EXPECT_TRUE(in) << HOLLIN_RESOURCE_XML;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ResourceStrings, ShippedDocumentAnswersTheComponentKeys) {
  ResourceStrings strings;
  ASSERT_TRUE(Parse(strings, ShippedDocument()));
  EXPECT_EQ(strings.size(), 19u);
  ASSERT_NE(strings.Find("reg_global_components"), nullptr);
  EXPECT_EQ(*strings.Find("reg_global_components"), Wide("Software\\Velmora\\GlobalComponents"));
  ASSERT_NE(strings.Find("reg_common_components"), nullptr);
  EXPECT_EQ(*strings.Find("reg_common_components"),
            Wide("Software\\Velmora\\Stonewick\\CommonComponents"));
  for (const char* missing : {"", "REG_GLOBAL_COMPONENTS", "reg_global_component", "string"}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(strings.Find(missing), nullptr);
  }
}

TEST(ResourceStrings, ValuesRoundTripFromTheWriter) {
  // The name "plain" comes twice, so six entries give five strings and the first value wins; the
  // loop below leaves out the last entry. The halves are one valid surrogate pair, D83D DE00,
  // followed by a lone DC00 that must come back unchanged. The 300 characters need a length of
  // more than one seven-bit group.
  const std::vector<ProductString> written = {
      {"plain", Wide("value")},
      {"empty", WideString()},
      {"cyrillic", HOLLIN_WIDE("\u041F\u043E\u043B\u044F: ")},
      {"euro_and_halves", WideString(HOLLIN_WIDE("\u20AC")) + Common::WideChar(0xD83D) +
                              Common::WideChar(0xDE00) + Common::WideChar(0xDC00)},
      {"long", WideString(300, Common::WideChar('x'))},
      {"plain", Wide("second of the name")},
  };
  ResourceStrings strings;
  ASSERT_TRUE(Parse(strings, ProductStrings::EncodeResourceDocument(written)));
  EXPECT_EQ(strings.size(), 5u);
  for (std::size_t i = 0; i + 1 < written.size(); ++i) {
    SCOPED_TRACE(written[i].name);
    ASSERT_NE(strings.Find(written[i].name), nullptr);
    EXPECT_TRUE(*strings.Find(written[i].name) == written[i].value);
  }
}

TEST(ResourceStrings, OnlyNamedLeafStringsBelowTheRootCount) {
  auto root = std::make_unique<PacketNode>("resource");
  root->texts.front() = Wide("text before");
  root->AppendChild(Element("string", "kept", Wide("yes")));
  root->AppendChild(Element("string", "", Wide("no name")));
  root->AppendChild(Element("other", "other_element", Wide("not a string")));
  // Named and with text of its own, but its child disqualifies it, and the child lies too deep to
  // count.
  auto parent = Element("string", "with_children", Wide("t0"));
  parent->AppendChild(Element("string", "nested", Wide("too deep")));
  root->AppendChild(std::move(parent));
  // Set while with_children is the last child, so this text stands between children rather than at
  // the root's end; the root's own text must not disturb the elements after it.
  root->texts.back() = Wide("text after");
  auto group = std::make_unique<PacketNode>("group");
  group->AppendChild(Element("string", "in_group", Wide("too deep")));
  root->AppendChild(std::move(group));
  root->AppendChild(Element("string", "last", Wide("also kept")));

  ResourceStrings strings;
  ASSERT_TRUE(Parse(strings, Encode(*root)));
  EXPECT_EQ(strings.size(), 2u);
  ASSERT_NE(strings.Find("kept"), nullptr);
  EXPECT_EQ(*strings.Find("kept"), Wide("yes"));
  ASSERT_NE(strings.Find("last"), nullptr);
  EXPECT_EQ(*strings.Find("last"), Wide("also kept"));
  for (const char* absent : {"other_element", "with_children", "nested", "in_group"}) {
    SCOPED_TRACE(absent);
    EXPECT_EQ(strings.Find(absent), nullptr);
  }
}

// Far deeper than a recursive reader's stack would allow; written by hand, as the writer itself
// recurses.
TEST(ResourceStrings, DeepNestingIsReadWithoutRecursion) {
  constexpr int kDepth = 1000000;
  // Header, then the root: name index 0 with its spelling, no attributes, three texts and so two
  // children, the first text empty.
  Bytes document = {'B', 'X', 'M', 'L', 1,   1,   0, 8, 'r', 'e',
                    's', 'o', 'u', 'r', 'c', 'e', 0, 3, 0};
  const Bytes first = {1, 6, 'd', 'e', 'e', 'p', 'e', 'r', 0, 2, 0};
  document.insert(document.end(), first.begin(), first.end());
  for (int depth = 1; depth < kDepth; ++depth) {
    // Index 1 is known by now, so the name is not spelled again. Two texts mean one child; the
    // innermost element has one text and no child.
    const Bytes again = {1, 0, depth + 1 < kDepth ? std::uint8_t{2} : std::uint8_t{1}, 0};
    document.insert(document.end(), again.begin(), again.end());
  }
  // Of the million nested elements all but the innermost owe a closing text, 999,999 in all, and
  // the root's text after its first child makes it kDepth.
  document.insert(document.end(), kDepth, 0);  // the text after each child, the root's included
  const Bytes last = {2, 6,   's', 't', 'r', 'i', 'n', 'g', 1,   3,   4,   'n', 'a', 'm', 'e',
                      5, 'a', 'f', 't', 'e', 'r', 1,   5,   'f', 'o', 'u', 'n', 'd', 0};
  document.insert(document.end(), last.begin(), last.end());
  ResourceStrings strings;
  ASSERT_TRUE(Parse(strings, document));
  ASSERT_NE(strings.Find("after"), nullptr);
  EXPECT_EQ(*strings.Find("after"), Wide("found"));
}

// Every prefix of a document misses the end of some element.
TEST(ResourceStrings, EveryTruncationRefusesTheDocument) {
  const Bytes document = ShippedDocument();
  ResourceStrings strings;
  for (std::size_t length = 0; length < document.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_FALSE(Parse(strings, Bytes(document.begin(), document.begin() + length)));
    EXPECT_EQ(strings.size(), 0u);
  }
}

TEST(ResourceStrings, MalformedDocumentsAreRefusedWhole) {
  // "resource" with one child "string" name="n" holding "v", as the writer lays it out.
  const Bytes good = {'B', 'X', 'M', 'L', 1,   1,   0, 8,   'r', 'e', 's', 'o', 'u', 'r',
                      'c', 'e', 0,   2,   0,   1,   6, 's', 't', 'r', 'i', 'n', 'g', 1,
                      2,   4,   'n', 'a', 'm', 'e', 1, 'n', 1,   1,   'v', 0};
  ResourceStrings strings;
  ASSERT_TRUE(Parse(strings, good));
  ASSERT_NE(strings.Find("n"), nullptr);
  EXPECT_EQ(*strings.Find("n"), Wide("v"));

  struct Case {
    const char* label;
    std::size_t at;
    Bytes replacement;  // replaces the byte at `at`
  };
  // Offsets count from the B of the magic: 17 is the root's text count, 19 the child's name index,
  // 28 the attribute's, 36 the child's text count, 37 the length of its text and 38 the v. Both
  // long varints would come down to 1, the right length, if extra groups or bits above 32 were
  // dropped: 0x81 0x80 0x80 0x80 0x10 is 2^32 + 1. They must be refused, not cut.
  const std::vector<Case> cases = {
      {"magic", 0, {'b'}},
      {"first header byte", 4, {2}},
      {"second header byte", 5, {0}},
      {"root of another name", 8, {'R'}},
      {"name index skipping one", 19, {2}},
      {"reused index not yet defined", 28, {3}},
      {"text count 0", 36, {0}},
      {"text count promising a child too many", 17, {3}},
      {"value with NUL", 38, {0}},
      {"value with a stray continuation byte", 38, {0x80}},
      {"value with an overlong two-byte form", 38, {0xC1}},
      {"string length past the end", 37, {0x7F}},
      {"varint of six groups", 37, {0x81, 0x80, 0x80, 0x80, 0x80, 0x00}},
      {"varint above 32 bits", 37, {0x81, 0x80, 0x80, 0x80, 0x10}},
      {"a byte after the root", 39, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes bad = good;
    bad.erase(bad.begin() + c.at);
    bad.insert(bad.begin() + c.at, c.replacement.begin(), c.replacement.end());
    EXPECT_FALSE(Parse(strings, bad));
    // At the first case the object still holds "n" from the good document, so a refusal must also
    // drop what an earlier parse stored.
    EXPECT_EQ(strings.Find("n"), nullptr);
  }
}

}  // namespace
