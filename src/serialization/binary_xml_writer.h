#pragma once
// Binary XML encoding of a packet tree: "BXML", two header bytes, then the root element as
// length-prefixed strings, with every element and attribute name spelled out only at its
// first use in the document.

#include "serialization/packet_node.h"

namespace Common {
class o_file;
}

namespace Serialization {

// Writes the document of `root` into `out` and tells whether the stream holds no error
// afterwards. Short writes are recorded in the stream's error, never raised, and writing goes
// on after them. An element with more than 255 attributes, which the format cannot count,
// records 0x009C0008 (SERIALIZER_ERROR_TOO_MANY_ATTRIBUTES) and ends the document before it.
// A null root writes nothing.
bool WriteBinaryXml(Common::o_file& out, const PacketNode* root);

}  // namespace Serialization
