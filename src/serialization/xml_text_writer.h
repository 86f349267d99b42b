#pragma once
// XML text encoding of a packet tree, UTF-8 with CR LF line breaks. Text and attribute values
// are escaped so that a conforming XML reader gives them back unchanged; an element named "!--"
// becomes a comment.

#include <cstdint>
#include <memory_resource>
#include <vector>

#include "serialization/packet_node.h"

namespace Common {
class o_file;
}

namespace Serialization {

// Writes the document of `root` into `out`: byte-order mark and declaration as `flags` ask,
// the root element, CR LF. Short writes are recorded in the stream's error, never raised, and
// writing goes on after them. A null root writes nothing. The writer's own working memory comes
// from `scratch`.
void WriteXmlText(Common::o_file& out, const PacketNode* root, std::uint32_t flags,
                  std::pmr::memory_resource* scratch = std::pmr::get_default_resource());

// The same document as one block in memory, for a caller that keeps it whole: built in
// `scratch` without a stream's write per line, then copied once into the result. Empty for a
// null root.
std::vector<unsigned char> XmlTextBytes(
    const PacketNode* root, std::uint32_t flags,
    std::pmr::memory_resource* scratch = std::pmr::get_default_resource());

}  // namespace Serialization
