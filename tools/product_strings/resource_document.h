#pragma once
// The product-string document resource.xml: a root "resource" holding one "string" element per
// product string, in source order, with the attribute "name" and the value as its text.

#include <memory>
#include <vector>

#include "product_strings/product_string_source.h"
#include "serialization/packet_node.h"

namespace ProductStrings {

std::unique_ptr<Serialization::PacketNode> BuildResourceDocument(
    const std::vector<ProductString>& strings);

// The document in binary XML, as the resource library reads it.
std::vector<unsigned char> EncodeResourceDocument(const std::vector<ProductString>& strings);

}  // namespace ProductStrings
