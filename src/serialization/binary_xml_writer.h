#pragma once
// Binary XML encoding of a packet tree: "BXML", two header bytes, then the root element as
// length-prefixed strings, with every element and attribute name spelled out only at its
// first use in the document.

#include "serialization/packet_node.h"

namespace Common {
class o_file;
}

namespace Serialization {

// Writes the document of `root` into `out`. Short writes are recorded in the stream's error,
// never raised, and writing goes on after them. A null root writes nothing.
void WriteBinaryXml(Common::o_file& out, const PacketNode* root);

}  // namespace Serialization
