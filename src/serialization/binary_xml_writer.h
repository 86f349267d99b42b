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
// on after them. A null root writes nothing.
bool WriteBinaryXml(Common::o_file& out, const PacketNode* root);

}  // namespace Serialization
