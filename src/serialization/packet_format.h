#pragma once
// Format flags of a packet document, given to CreatePacketSerializer, and the name of its root.

#include <cstdint>

namespace Serialization {

// The element that every packet's objects and fields are written into.
constexpr char kRootElementName[] = "XML_SERIALIZER";

enum PacketFormatFlags : std::uint32_t {
  kIndentedXml = 1u << 0,
  kByteOrderMark = 1u << 1,
  kNoXmlDeclaration = 1u << 2,
  // Binary XML instead of XML text; the three bits above then have no effect.
  kBinaryXml = 1u << 3,
};

}  // namespace Serialization
