#include "product_strings/resource_document.h"

#include <stdexcept>

#include "serialization/binary_xml_writer.h"
#include "streams/buf_ofile.h"

namespace ProductStrings {

std::unique_ptr<Serialization::PacketNode> BuildResourceDocument(
    const std::vector<ProductString>& strings) {
  auto root = std::make_unique<Serialization::PacketNode>("resource");
  for (const ProductString& entry : strings) {
    auto element = std::make_unique<Serialization::PacketNode>("string");
    element->attributes["name"] = Common::WideString(entry.name.begin(), entry.name.end());
    element->texts.front() = entry.value;
    root->AppendChild(std::move(element));
  }
  return root;
}

std::vector<unsigned char> EncodeResourceDocument(const std::vector<ProductString>& strings) {
  const auto root = BuildResourceDocument(strings);
  Common::buf_ofile<unsigned char> out;
  // A memory stream accepts every byte; a failure here is a fault of the writer.
  if (!Serialization::WriteBinaryXml(out, root.get())) {
    throw std::logic_error("binary XML writer failed on a memory stream");
  }
  return std::move(out.bytes);
}

}  // namespace ProductStrings
