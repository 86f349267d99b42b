#pragma once
// Format flags of a packet document, given to CreatePacketSerializer.

#include <cstdint>

namespace Serialization {

enum PacketFormatFlags : std::uint32_t {
  kIndentedXml = 1u << 0,
  kByteOrderMark = 1u << 1,
  kNoXmlDeclaration = 1u << 2,
  // Binary XML instead of XML text; the three bits above then have no effect.
  kBinaryXml = 1u << 3,
};

}  // namespace Serialization
