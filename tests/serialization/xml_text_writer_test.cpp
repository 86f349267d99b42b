/*
 * Builds small trees by hand and compares the XML text written from them byte by byte, so the
 * rules for escaping, CDATA, comments and indentation are tested apart from any serializer. XmlOf
 * collects the output in memory where only the bytes matter. RecordingFile keeps the separate
 * writes and can cut some of them short, which shows where the line buffer is emptied and how
 * errors are recorded. The variant that returns the whole document at once is checked against the
 * stream's output.
 */
#include "serialization/xml_text_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "packet_test_support.h"
#include "serialization/packet_format.h"
#include "streams/buf_ofile.h"
#include "streams/stream_errors.h"

namespace {

using namespace SerializationTest;
using Serialization::WriteXmlText;

// U+FEFF in UTF-8. It is kept apart from the declaration because the two are switched by different
// flags.
const std::string kBom = "\xEF\xBB\xBF";
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";

// Fails the calling test if the stream recorded an error, so a shortened document cannot pass for
// a formatting difference.
std::string XmlOf(const PacketNode& root, std::uint32_t flags) {
  Common::buf_ofile<unsigned char> out;
  WriteXmlText(out, &root, flags);
  EXPECT_FALSE(out.has_error());
  return AsString(out.bytes);
}

// The root holding the object A, which holds the field B with the text 7.
std::unique_ptr<PacketNode> NestedField() {
  auto root = MakeRoot();
  // AddChild returns the new node, so the inner call creates A and the outer one puts B into it.
  AddChild(AddChild(*root, "A"), "B", HOLLIN_WIDE("7"));
  return root;
}

TEST(XmlTextWriter, PackedObjectWithByteOrderMarkAndDeclaration) {
  auto root = MakeRoot();
  PacketNode& object = AddChild(*root, "PackedObject");
  AddChild(object, "Module", HOLLIN_WIDE("4"));
  AddChild(object, "ErrorCode", HOLLIN_WIDE("14"));
  EXPECT_EQ(XmlOf(*root, Serialization::kByteOrderMark),
            kBom + kDeclaration +
                "<XML_SERIALIZER><PackedObject><Module>4</Module><ErrorCode>14</ErrorCode>"
                "</PackedObject></XML_SERIALIZER>\r\n");
}

TEST(XmlTextWriter, IndentedOutputPutsEveryTagAndTextOnItsOwnLine) {
  // The indentation is one tab for each level, with the root at none. A text stands one level
  // below its element: B is at two tabs, so its 7 is at three.
  EXPECT_EQ(XmlOf(*NestedField(), Serialization::kIndentedXml), kDeclaration +
                                                                    "<XML_SERIALIZER>\r\n"
                                                                    "\t<A>\r\n"
                                                                    "\t\t<B>\r\n"
                                                                    "\t\t\t7\r\n"
                                                                    "\t\t</B>\r\n"
                                                                    "\t</A>\r\n"
                                                                    "</XML_SERIALIZER>\r\n");
}

TEST(XmlTextWriter, FlagsChooseByteOrderMarkAndDeclaration) {
  const std::string body = "<XML_SERIALIZER><A><B>7</B></A></XML_SERIALIZER>\r\n";
  const struct {
    // Plain numbers instead of the named constants pin the bit values themselves. Bit 2 adds the
    // mark, bit 4 drops the declaration, and 6 does both independently.
    std::uint32_t flags;
    std::string expected;
  } cases[] = {
      {0, kDeclaration + body},
      {2, kBom + kDeclaration + body},
      {4, body},
      {6, kBom + body},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(XmlOf(*NestedField(), c.flags), c.expected);
  }
}

// Single-text elements under a root without declaration: the cases that differ only in the
// element's content.
struct ContentCase {
  const char* what;
  std::string name;
  // Becomes the element's first text; the elements here have no children, so it is also the last.
  Common::WideString text;
  // A list rather than a map, so a case can give the attributes in another order than the expected
  // one: b, B, a comes out as B, a, b.
  std::vector<std::pair<std::string, Common::WideString>> attributes;
  // The element alone; the tags of the root are added when comparing.
  std::string expected;
};

// A space stays raw only between other characters: in " a  b " the first is escaped at the start,
// the second is raw, the third is escaped after a raw one and the last at the end, giving "&#32;a
// &#32;b&#32;". A line feed turns a text into CDATA unless it contains "]]>", a control character
// such as U+0001 or a carriage return; then the characters are escaped one by one.
TEST(XmlTextWriter, ContentOfOneElement) {
  // clang-format off
  const ContentCase cases[] = {
      {"empty element with version", "E", {}, {{"version", HOLLIN_WIDE("2")}},
       "<E version=\"2\" />"},
      {"attributes in byte-wise order", "E", {},
       {{"b", HOLLIN_WIDE("2")}, {"B", HOLLIN_WIDE("1")}, {"a", HOLLIN_WIDE("3")}},
       "<E B=\"1\" a=\"3\" b=\"2\" />"},
      {"raw space only inside and not after a raw space", "T", HOLLIN_WIDE(" a  b "), {},
       "<T>&#32;a &#32;b&#32;</T>"},
      {"single space", "T", HOLLIN_WIDE(" "), {}, "<T>&#32;</T>"},
      {"markup characters", "T", HOLLIN_WIDE("x<y&z>"), {}, "<T>x&lt;y&amp;z></T>"},
      {"quote and apostrophe stay in text", "T", HOLLIN_WIDE("\"it's\""), {},
       "<T>\"it's\"</T>"},
      {"quote in an attribute", "E", {}, {{"q", HOLLIN_WIDE("say \"hi\"")}},
       "<E q=\"say &quot;hi&quot;\" />"},
      {"spaces and breaks in an attribute", "E", {}, {{"v", HOLLIN_WIDE(" a\tb\nc\rd  ")}},
       "<E v=\"&#32;a&#9;b&#10;c&#13;d &#32;\" />"},
      {"LF makes CDATA", "T", HOLLIN_WIDE("one\ntwo"), {}, "<T><![CDATA[one\r\ntwo]]></T>"},
      {"CR LF is escaped", "T", HOLLIN_WIDE("one\r\ntwo"), {}, "<T>one&#13;&#10;two</T>"},
      {"CDATA keeps tabs, spaces and markup", "T", HOLLIN_WIDE(" <a>\t&\n "), {},
       "<T><![CDATA[ <a>\t&\r\n ]]></T>"},
      {"CDATA cannot hold its end marker", "T", HOLLIN_WIDE("a]]>\nb"), {},
       "<T>a]]&gt;&#10;b</T>"},
      {"control character keeps a text out of CDATA", "T", HOLLIN_WIDE("a\x01\nb"), {},
       "<T>a&#1;&#10;b</T>"},
      {"end marker outside CDATA", "T", HOLLIN_WIDE("]]>]>]]]>"), {},
       "<T>]]&gt;]>]]]&gt;</T>"},
      {"end marker stays as it is in an attribute", "E", {}, {{"v", HOLLIN_WIDE("a]]>b")}},
       "<E v=\"a]]>b\" />"},
      {"two-byte character", "T", HOLLIN_WIDE("\u00E9"), {}, "<T>\xC3\xA9</T>"},
      {"three-byte character", "T", HOLLIN_WIDE("\u20AC"), {}, "<T>\xE2\x82\xAC</T>"},
      {"surrogate halves one by one", "T", Common::WideString{0xD83D, 0xDE00}, {},
       "<T>\xED\xA0\xBD\xED\xB8\x80</T>"},
      {"non-ASCII attribute value", "E", {}, {{"v", HOLLIN_WIDE("\u00E9\u0800")}},
       "<E v=\"\xC3\xA9\xE0\xA0\x80\" />"},
      {"comment breaks up double hyphens", "!--", HOLLIN_WIDE("a--b"), {},
       "<!-- a-\xE2\x80\x8B-b -->"},
      {"comment with three hyphens and a line break", "!--", HOLLIN_WIDE("---\nx"), {},
       "<!-- -\xE2\x80\x8B-\xE2\x80\x8B-\r\nx -->"},
      {"comment drops its attributes", "!--", HOLLIN_WIDE("x"), {{"version", HOLLIN_WIDE("1")}},
       "<!-- x -->"},
      {"empty comment", "!--", {}, {}, "<!--  -->"},
  };
  // clang-format on
  for (const ContentCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = MakeRoot();
    PacketNode& element = AddChild(*root, c.name, c.text);
    // The node keeps its attributes in a map, whose byte-wise key order is the order they are
    // written in.
    for (const auto& [name, value] : c.attributes) element.attributes[name] = value;
    // Without the declaration the expected text is just the element between the root's tags.
    EXPECT_EQ(XmlOf(*root, Serialization::kNoXmlDeclaration),
              "<XML_SERIALIZER>" + c.expected + "</XML_SERIALIZER>\r\n");
  }
}

// Values long enough to be copied eight units at a time, with what ends such a run at the
// edges of the blocks: a space after a raw space, a space that ends the value, markup and
// non-ASCII; in text and as an attribute value.
TEST(XmlTextWriter, LongValuesEscapeAsUnitByUnit) {
  const struct {
    const char* what;
    // Written twice, as a text and as an attribute value, because the two escape differently: a
    // quote only in the attribute, the ">" of "]]>" only in the text.
    Common::WideString value;
    // Whether the last space was raw must carry over from one block to the next. In "abcdefg
    // ijklmnop" the first space closes block one and the second opens block two, and still the
    // second becomes &#32;. Eight spaces alternate between escaped and raw, but the eighth, whose
    // turn is raw, ends the value and is escaped as well.
    std::string text;
    // In "]]abcdef>]]>abcdefgh" the first ">" opens the second block without "]]" directly before
    // it, so it stays raw in both forms; the later "]]>" is escaped in the text alone.
    std::string attribute;
    // clang-format off
  } cases[] = {
      {"space opening the second block", HOLLIN_WIDE("abcdefgh ijklmnop"),
       "abcdefgh ijklmnop", "abcdefgh ijklmnop"},
      {"two spaces across blocks", HOLLIN_WIDE("abcdefg  ijklmnop"),
       "abcdefg &#32;ijklmnop", "abcdefg &#32;ijklmnop"},
      {"space ending a value of eight", HOLLIN_WIDE("abcdefg "), "abcdefg&#32;", "abcdefg&#32;"},
      {"eight spaces", HOLLIN_WIDE("        "), "&#32; &#32; &#32; &#32;&#32;",
       "&#32; &#32; &#32; &#32;&#32;"},
      {"spaces between letters, one at the end", HOLLIN_WIDE("a b c d e f g h "),
       "a b c d e f g h&#32;", "a b c d e f g h&#32;"},
      {"non-ASCII closing the second block", HOLLIN_WIDE("abcdefghijklmno\u00E9"),
       "abcdefghijklmno\xC3\xA9", "abcdefghijklmno\xC3\xA9"},
      {"markup opening the second block", HOLLIN_WIDE("abcdefgh<ijklmno"),
       "abcdefgh&lt;ijklmno", "abcdefgh&lt;ijklmno"},
      {"quote inside a block", HOLLIN_WIDE("abc\"defghijklmn"), "abc\"defghijklmn",
       "abc&quot;defghijklmn"},
      {"end marker across blocks", HOLLIN_WIDE("]]abcdef>]]>abcdefgh"),
       "]]abcdef>]]&gt;abcdefgh", "]]abcdef>]]>abcdefgh"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = MakeRoot();
    AddChild(*root, "T", c.value);
    // Having both elements in one document also shows that the state of the first value does not
    // leak into the second.
    AddChild(*root, "E").attributes["v"] = c.value;
    EXPECT_EQ(XmlOf(*root, Serialization::kNoXmlDeclaration), "<XML_SERIALIZER><T>" + c.text +
                                                                  "</T><E v=\"" + c.attribute +
                                                                  "\" /></XML_SERIALIZER>\r\n");
  }
}

TEST(XmlTextWriter, SpacesBesideChildrenBecomeLineBreaks) {
  auto root = MakeRoot();
  // The space at the end touches the child C, so it is written as a line break instead of an
  // escape.
  PacketNode& mixed = AddChild(*root, "M", HOLLIN_WIDE("lead "));
  AddChild(mixed, "C", HOLLIN_WIDE("1"));
  // Adding a child also adds the text slot behind it, so index 1 exists from here on. Both of its
  // spaces touch a child, so there is a line break on either side of "mid".
  mixed.texts[1] = HOLLIN_WIDE(" mid ");
  AddChild(mixed, "C", HOLLIN_WIDE("2"));
  mixed.texts[2] = HOLLIN_WIDE("x ");  // the last text keeps its trailing space
  // N has no children, so its lone space follows the ordinary rule and is escaped.
  AddChild(*root, "N", HOLLIN_WIDE(" "));
  // The first of the two spaces follows N and becomes a line break. The second ends the root's
  // content with no child after it, so it is written as &#32;.
  root->texts[2] = HOLLIN_WIDE("  ");

  EXPECT_EQ(XmlOf(*root, Serialization::kNoXmlDeclaration),
            "<XML_SERIALIZER><M>lead\r\n<C>1</C>\r\nmid\r\n<C>2</C>x&#32;</M>"
            "<N>&#32;</N>\r\n&#32;</XML_SERIALIZER>\r\n");
}

TEST(XmlTextWriter, IndentedMixedContent) {
  auto root = MakeRoot();
  PacketNode& mixed = AddChild(*root, "M", HOLLIN_WIDE("t0"));
  AddChild(mixed, "C");
  // The space beside the child adds no empty line: indentation already starts a new line there, so
  // the space is dropped.
  mixed.texts[1] = HOLLIN_WIDE(" t1");
  EXPECT_EQ(XmlOf(*root, Serialization::kIndentedXml | Serialization::kNoXmlDeclaration),
            "<XML_SERIALIZER>\r\n"
            "\t<M>\r\n"
            "\t\tt0\r\n"
            "\t\t<C />\r\n"
            "\t\tt1\r\n"
            "\t</M>\r\n"
            "</XML_SERIALIZER>\r\n");
}

TEST(XmlTextWriter, WritesTheLineBufferAtChildrenEndsEmptyElementsAndComments) {
  auto root = MakeRoot();
  PacketNode& object = AddChild(*root, "A", HOLLIN_WIDE("a"));
  AddChild(object, "B", HOLLIN_WIDE("7"));
  AddChild(object, "E");
  AddChild(object, "!--", HOLLIN_WIDE("c"));
  RecordingFile out;
  // The start tag of A and its text leave together as "<A>a", because nothing is sent until the
  // first child begins. The mark and the declaration are writes of their own.
  WriteXmlText(out, root.get(), Serialization::kByteOrderMark);
  // clang-format off
  const std::vector<std::string> expected = {
      kBom,     kDeclaration, "<XML_SERIALIZER>", "<A>a", "<B>7</B>", "<E />", "<!-- c -->",
      "</A>", "</XML_SERIALIZER>", "\r\n"};
  EXPECT_EQ(out.chunks, expected);
  EXPECT_FALSE(out.has_error());
}

TEST(XmlTextWriter, ShortWriteIsRecordedOnceAndTheRestIsWritten) {
  // The writes are: declaration, "<XML_SERIALIZER>", "<A>", "<B>7</B>", "</A>", the end tag
  // and CR LF; the third and fourth come up one byte short.
  RecordingFile out(2, 1, 2);
  WriteXmlText(out, NestedField().get(), 0);
  ASSERT_TRUE(out.has_error());
  // A write that takes fewer bytes than offered is recorded as a full disk.
  EXPECT_EQ(out.error.code(), Common::kStreamDiskFullCode);
  // All seven writes arrive: the short ones do not stop the writer.
  ASSERT_EQ(out.chunks.size(), 7u);
  // Both short writes lose their final ">", so "<A>" arrives as "<A" and "<B>7</B>" as "<B>7</B".
  EXPECT_EQ(out.Joined(),
            kDeclaration + "<XML_SERIALIZER><A<B>7</B</A></XML_SERIALIZER>\r\n");
  // The first short write set the error that the second one found, and left in place.
  EXPECT_FALSE(out.errorAtWrite[2].IsError());
  // Holds the stream's error as it stood when the fourth write came in, already set by the third.
  ASSERT_TRUE(out.errorAtWrite[3].IsError());
  // Compares the records, not just the codes: a fresh error with the same code would fail here.
  EXPECT_EQ(out.error.Record(), out.errorAtWrite[3].Record());
}

TEST(XmlTextWriter, ErrorAlreadyInTheStreamStays) {
  RecordingFile out(0, 1);
  // Set before writing and different from the disk-full code, so an overwrite by the short write
  // would be visible.
  out.error = Common::Error(0x1234, 0x00770001);
  WriteXmlText(out, NestedField().get(), 0);
  EXPECT_EQ(out.error.code(), 0x00770001u);
  // An earlier error does not keep the writer from going through the whole document.
  EXPECT_EQ(out.chunks.size(), 7u);
}

// The document kept whole in memory is the one the stream receives line by line, also when it
// outgrows the writer's own bytes or nests deeper than the elements it keeps in place.
TEST(XmlTextWriter, DocumentInMemoryHasTheBytesOfTheStream) {
  const auto nested = NestedField();
  auto longText = MakeRoot();
  Common::WideString text;
  // 6 units times 200 make 1200, and more in the output, since each "<" grows to "&lt;". As both a
  // text and an attribute value, it forces the buffer to grow in either place.
  for (int i = 0; i < 200; ++i) text += HOLLIN_WIDE("a <b> ");
  AddChild(*longText, "T", text).attributes["v"] = text;
  auto deep = MakeRoot();
  PacketNode* node = deep.get();
  // Twenty levels, each with a text that begins and ends with a space, so the spaces beside
  // children are covered at depth too.
  for (int depth = 0; depth < 20; ++depth) node = &AddChild(*node, "D", HOLLIN_WIDE(" x "));
  const struct {
    const char* what;
    const PacketNode& root;
  } trees[] = {{"packed object", *nested}, {"long text", *longText}, {"deep", *deep}};
  // clang-format on
  for (const auto& tree : trees) {
    // Runs through the eight combinations of the low three flag bits.
    for (std::uint32_t flags = 0; flags < 8; ++flags) {
      SCOPED_TRACE(std::string(tree.what) + ", flags " + std::to_string(flags));
      EXPECT_EQ(AsString(Serialization::XmlTextBytes(&tree.root, flags)), XmlOf(tree.root, flags));
    }
  }
  // Without a root there is no document, so the mark must not appear although its flag is set.
  EXPECT_TRUE(Serialization::XmlTextBytes(nullptr, Serialization::kByteOrderMark).empty());
}

TEST(XmlTextWriter, NoRootWritesNothing) {
  RecordingFile out;
  // Asks for the mark, so a check for the root that came too late would show up as a first write.
  WriteXmlText(out, nullptr, Serialization::kByteOrderMark);
  EXPECT_TRUE(out.chunks.empty());
}

}  // namespace
