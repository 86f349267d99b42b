/*
 * Checks product strings on their way from source text to encoded document. The shipped document
 * is decoded and compared with the shipped source entry by entry, then compared byte for byte with
 * a document built here from the same names and values. The parser and the command-line tool are
 * run on small sources; one table of bad sources serves both, which ties the tool's error output
 * to the parser's line and message. Helpers that return a value record a failure without stopping,
 * so the tests assert sizes and pointers before they index or dereference.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "product_strings/product_string_source.h"
#include "product_strings/resource_document.h"
#include "serialization/binary_xml_writer.h"
#include "streams/buf_ofile.h"
#include "support/packet_readers.h"
#include "tools/source_tool_test_support.h"

namespace {

using ProductStrings::ParseSource;
using ProductStrings::ProductString;
using ProductStrings::SourceError;
using Serialization::PacketNode;
using ToolTest::Exists;
using ToolTest::ReadFile;

// Widens byte by byte without decoding, so it is right for ASCII only. Expected values with other
// characters are built from explicit code units instead.
Common::WideString Wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// A failed parse is recorded but does not end the calling test, which goes on with whatever the
// vector holds. Callers therefore check the count.
std::vector<ProductString> ShippedStrings() {
  std::vector<ProductString> strings;
  SourceError error;
  EXPECT_TRUE(ParseSource(ReadFile(HOLLIN_PRODUCT_STRINGS_SOURCE), strings, error))
      << error.line << ": " << error.message;
  return strings;
}

// Hands the raw file back through `bytes` and the tree as the result. A null tree is already
// reported here, but the caller must still stop before using it.
std::unique_ptr<PacketNode> DecodeShippedDocument(std::string& bytes) {
  bytes = ReadFile(HOLLIN_RESOURCE_XML);
  std::string failure;
  auto root = SerializationTest::ReadBinaryXml(bytes, failure);
  EXPECT_NE(root, nullptr) << failure;
  return root;
}

using StringPairs = std::vector<std::pair<std::string, Common::WideString>>;

// The document as the test itself lays it out, with the element and attribute names spelled
// here, in the writer's encoding.
std::string DocumentOf(const StringPairs& strings) {
  PacketNode root("resource");
  for (const auto& [name, value] : strings) {
    auto element = std::make_unique<PacketNode>("string");
    element->attributes["name"] = Wide(name);
    // Relies on a new node already holding one text entry. The value replaces that entry; adding a
    // second would give the element two texts, which DecodedStrings treats as mixed content.
    element->texts.front() = value;
    root.AppendChild(std::move(element));
  }
  Common::buf_ofile<unsigned char> out;
  EXPECT_TRUE(Serialization::WriteBinaryXml(out, &root));
  // Copies the unsigned bytes into a std::string so that the result compares directly with what
  // ReadFile returns.
  return {out.bytes.begin(), out.bytes.end()};
}

// The name and text of every <string name="..."> element under <resource>, decoded by the
// test's own reader; a node of another shape fails the test.
StringPairs DecodedStrings(const std::string& document) {
  std::string failure;
  const auto root = SerializationTest::ReadBinaryXml(document, failure);
  EXPECT_NE(root, nullptr) << failure;
  // EXPECT_NE does not leave the function, and the ASSERT macros cannot be used in one that
  // returns a value, hence the explicit return before the first dereference.
  if (root == nullptr) return {};
  EXPECT_EQ(root->name, "resource");
  EXPECT_TRUE(root->attributes.empty());
  StringPairs strings;
  for (const auto& element : root->children) {
    EXPECT_EQ(element->name, "string");
    EXPECT_EQ(element->attributes.size(), 1u);
    EXPECT_TRUE(element->children.empty());
    const auto name = element->attributes.find("name");
    // The attribute count above is only an EXPECT, so the iterator and the single text are checked
    // again before use. A skipped element also leaves the list shorter than the document.
    if (name == element->attributes.end() || element->texts.size() != 1) {
      ADD_FAILURE() << "element without a name attribute or with mixed content";
      continue;
    }
    // Narrows each unit to a char, which loses nothing for names made of the ASCII characters the
    // parser accepts.
    strings.emplace_back(std::string(name->second.begin(), name->second.end()),
                         element->texts.front());
  }
  return strings;
}

TEST(ResourceDocument, ShippedDocumentHoldsEveryProductStringInSourceOrder) {
  std::string bytes;
  const auto root = DecodeShippedDocument(bytes);
  ASSERT_NE(root, nullptr);
  const std::vector<ProductString> source = ShippedStrings();

  EXPECT_EQ(root->name, "resource");
  EXPECT_TRUE(root->attributes.empty());
  // Pins the number of shipped strings. Adding or removing one means changing this count and the
  // one in the next test. The two asserts also keep source[i] in range in the loop below.
  ASSERT_EQ(root->children.size(), 19u);
  ASSERT_EQ(source.size(), root->children.size());
  // The root's own texts lie around its children; indentation or stray characters between elements
  // would show up here.
  for (const Common::WideString& text : root->texts) EXPECT_TRUE(text.empty());

  std::map<std::string, Common::WideString> byName;
  for (std::size_t i = 0; i < root->children.size(); ++i) {
    const PacketNode& element = *root->children[i];
    SCOPED_TRACE(source[i].name);
    EXPECT_EQ(element.name, "string");
    // The asserts on attributes and texts protect the at() and front() calls that follow.
    ASSERT_EQ(element.attributes.size(), 1u);
    ASSERT_EQ(element.attributes.count("name"), 1u);
    EXPECT_TRUE(element.children.empty());
    ASSERT_EQ(element.texts.size(), 1u);
    EXPECT_EQ(element.attributes.at("name"), Wide(source[i].name));
    EXPECT_EQ(element.texts.front(), source[i].value);
    // Kept for the lookups after the loop. operator[] yields an empty text for an absent name, so
    // a renamed string fails a comparison there.
    byName[source[i].name] = element.texts.front();
  }
  EXPECT_EQ(byName["reg_global_components"], Wide("Software\\Velmora\\GlobalComponents"));
  EXPECT_EQ(byName["reg_common_components"],
            Wide("Software\\Velmora\\Stonewick\\CommonComponents"));
  // The one non-ASCII character of the source comes through as its UTF-16 unit.
  EXPECT_NE(byName["copyright"].find(static_cast<Common::WideChar>(0x00A9)),
            Common::WideString::npos);
}

// Byte for byte: no other names, no bytes beyond the tree, no other encoding of the same tree.
TEST(ResourceDocument, ShippedDocumentIsTheWritersEncodingOfItsStringElements) {
  StringPairs strings;
  for (const ProductString& entry : ShippedStrings()) strings.emplace_back(entry.name, entry.value);
  // Stops here if the source did not parse in full, before a long byte comparison that would say
  // less about the cause.
  ASSERT_EQ(strings.size(), 19u);
  EXPECT_EQ(ReadFile(HOLLIN_RESOURCE_XML), DocumentOf(strings));
}

// `expected` is in source order, because the results are compared by index.
struct GoodSourceCase {
  const char* what;
  std::string source;
  std::vector<std::pair<std::string, Common::WideString>> expected;
};

// Covers where a line is split and what is trimmed. For `a = b = c` the first separator ends the
// name, giving `a` and the value `b = c`; the spaces around that separator belong to neither side.
// An empty value is accepted, while an empty name is among the bad sources.
TEST(ProductStringSource, ParsesWhatAMaintainerWrites) {
  const Common::WideString eAcuteEuro{static_cast<Common::WideChar>(0x00E9),
                                      static_cast<Common::WideChar>(0x20AC)};
  // clang-format off
  const GoodSourceCase cases[] = {
      {"equals sign with spaces", "a = one\nb=two\n", {{"a", Wide("one")}, {"b", Wide("two")}}},
      {"tab separator, value keeps inner tabs", "a\tx\ty\n", {{"a", Wide("x\ty")}}},
      {"only the first separator splits", "a = b = c\n", {{"a", Wide("b = c")}}},
      {"comments, blank lines and indentation",
       "# heading\n\n   \t\n  # indented comment\n\ta = 1\n", {{"a", Wide("1")}}},
      {"hash inside a value is kept", "a = #1 # not a comment\n",
       {{"a", Wide("#1 # not a comment")}}},
      {"CR LF line ends and no final line end", "a = 1\r\nb = 2",
       {{"a", Wide("1")}, {"b", Wide("2")}}},
      {"byte-order mark", "\xEF\xBB\xBF" "a = 1\n", {{"a", Wide("1")}}},
      {"empty value", "a =\nb\t\n", {{"a", Wide("")}, {"b", Wide("")}}},
      {"name characters", "Reg.key_2-x = v\n", {{"Reg.key_2-x", Wide("v")}}},
      {"two- and three-byte UTF-8", "a = \xC3\xA9\xE2\x82\xAC\n", {{"a", eAcuteEuro}}},
  };
  // clang-format on
  for (const GoodSourceCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ProductString> strings;
    SourceError error;
    ASSERT_TRUE(ParseSource(c.source, strings, error)) << error.line << ": " << error.message;
    ASSERT_EQ(strings.size(), c.expected.size());
    for (std::size_t i = 0; i < strings.size(); ++i) {
      EXPECT_EQ(strings[i].name, c.expected[i].first);
      EXPECT_EQ(strings[i].value, c.expected[i].second);
    }
  }
}

// `line` counts from 1; 0 marks an error of the source as a whole, such as one without strings.
struct BadSourceCase {
  const char* what;
  // A std::string because one case holds a NUL: `a = x`, the NUL, `y` and the line feed make 8
  // bytes, passed with their length so that the text does not end after the fifth.
  std::string source;
  std::size_t line;
  std::string message;
};

// clang-format off
const BadSourceCase kBadSources[] = {
    {"missing separator", "a = 1\n\nname without value\n", 3,
     "no '=' or tab between name and value"},
    {"empty name", "# c\n = value\n", 2, "empty name"},
    {"duplicate name", "a = 1\nb = 2\na = 3\n", 3,
     "duplicate name \"a\", first defined on line 1"},
    {"name with a space", "two words = v\n", 1,
     "name \"two words\" holds a character other than ASCII letters, digits, '_', '.' and '-'"},
    {"name with non-ASCII", "caf\xC3\xA9 = v\n", 1,
     "name \"caf\xC3\xA9\" holds a character other than ASCII letters, digits, '_', '.' and '-'"},
    {"stray continuation byte", "a = 1\nb = x\x80y\n", 2, "value is not valid UTF-8"},
    {"truncated sequence", "a = \xE2\x82\n", 1, "value is not valid UTF-8"},
    {"overlong encoding", "a = \xC0\xAF\n", 1, "value is not valid UTF-8"},
    {"encoded surrogate", "a = \xED\xA0\x80\n", 1, "value is not valid UTF-8"},
    {"character above U+FFFF", "a = \xF0\x9F\x98\x80\n", 1,
     "value holds a character above U+FFFF, which is not supported"},
    {"NUL byte", std::string("a = x\0y\n", 8), 1, "line holds a NUL byte"},
    {"no strings at all", "# only a comment\n\n", 0, "the source holds no product strings"},
};
// clang-format on

TEST(ProductStringSource, RejectsBadSources) {
  // Uses EXPECT throughout, so one failing case does not hide the cases after it.
  for (const BadSourceCase& c : kBadSources) {
    SCOPED_TRACE(c.what);
    std::vector<ProductString> strings;
    SourceError error;
    EXPECT_FALSE(ParseSource(c.source, strings, error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.message, c.message);
  }
}

// Fixes the tool and the artefact's name; running it and the paths come from the base class.
class ProductStringsTool : public ToolTest::SourceToolTest {
 protected:
  ProductStringsTool() : SourceToolTest(HOLLIN_PRODUCT_STRINGS_TOOL, "resource.xml") {}
};

TEST_F(ProductStringsTool, WritesTheEncodedDocument) {
  const std::string source = "a = 1\nb\t\xC3\xA9\n";
  ASSERT_EQ(Run(source), 0) << ReadFile(errorPath_);
  const Common::WideString eAcute{static_cast<Common::WideChar>(0x00E9)};
  const StringPairs expected = {{"a", Wide("1")}, {"b", eAcute}};
  const std::string written = ReadFile(artefactPath_);
  // Compares the decoded content first and the exact bytes second, so a failure of the second
  // alone points at the encoding and not at the strings.
  EXPECT_EQ(DecodedStrings(written), expected);
  EXPECT_EQ(written, DocumentOf(expected));
}

TEST_F(ProductStringsTool, BadSourceFailsWithItsLineAndWritesNothing) {
  for (const BadSourceCase& c : kBadSources) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.source), 1);
    // An error without a line leaves the number out, so the path is followed directly by `: error:
    // `.
    const std::string where =
        sourcePath_ + (c.line != 0 ? ":" + std::to_string(c.line) : std::string());
    EXPECT_EQ(ReadFile(errorPath_), where + ": error: " + c.message + "\n");
    EXPECT_FALSE(Exists(artefactPath_));
  }
}

}  // namespace
