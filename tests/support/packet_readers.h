#pragma once
// Readers that take packet documents back into trees, for the round-trip tests and the fuzzer:
// XML text through expat, binary XML through a small decoder of our own.

#include <memory>
#include <string>

#include "serialization/packet_node.h"

namespace SerializationTest {

using Serialization::PacketNode;

// Standard UTF-8 (one to four bytes) into UTF-16; three-byte surrogate halves pass through as
// the units they encode, which is what our writers produce for characters beyond the BMP. False
// on a malformed sequence.
bool DecodeUtf8(const std::string& bytes, Common::WideString& out);

// Parses an XML text document with expat. Comments come back as elements named "!--" whose
// one text is the comment's content. On failure returns null and describes it in `failure`.
std::unique_ptr<PacketNode> ReadXmlText(const std::string& document, std::string& failure);

// Decodes a binary XML document. On malformed input returns null and describes it in
// `failure`.
std::unique_ptr<PacketNode> ReadBinaryXml(const std::string& document, std::string& failure);

// What a conforming reader must give back for `node` written as unindented XML text: the texts
// beside children have their edge spaces turned into line breaks, comments keep only their text
// (between spaces, with hyphens kept apart and line ends normalised).
std::unique_ptr<PacketNode> ExpectedFromUnindentedXml(const PacketNode& node);

// The tree as binary XML keeps it: each text and attribute value ends at its first NUL.
std::unique_ptr<PacketNode> ExpectedFromBinaryXml(const PacketNode& node);

// True when every text and attribute value consists of characters that XML 1.0 can carry.
bool HoldsOnlyXmlCharacters(const PacketNode& node);

// Empty when the trees are equal; otherwise where they first differ.
std::string Difference(const PacketNode& expected, const PacketNode& actual);

}  // namespace SerializationTest
