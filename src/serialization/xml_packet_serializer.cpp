#include "serialization/xml_packet_serializer.h"

#include <new>
#include <utility>

#include "errors/error.h"
#include "serialization/binary_xml_writer.h"
#include "serialization/packet_format.h"
#include "serialization/serializer_errors.h"
#include "serialization/value_text.h"
#include "serialization/xml_text_writer.h"
#include "streams/buf_ofile.h"

namespace Serialization {
namespace {

// Room for a typical packet, so that writing one costs a single allocation, not one per growth.
constexpr std::size_t kTypicalPacketBytes = 256;

}  // namespace

const MetaInfo Serializer::ClassID("ClassID");
const MetaInfo Serializer::Object("Object");

std::unique_ptr<Serializer> CreatePacketSerializer(std::uint32_t flags) {
  return std::make_unique<XMLPacketSerializer>(flags);
}

XMLPacketSerializer::XMLPacketSerializer(std::uint32_t formatFlags)
    : root_(WithElementMemory(kTagRootNotCreated, [this] { return NewNode(kRootElementName); })),
      current_(root_.get()),
      flags_(formatFlags) {}

std::unique_ptr<PacketNode> XMLPacketSerializer::NewNode(const std::string& name) {
  std::unique_ptr<PacketNode> node(new (arena_, std::nothrow) PacketNode(name, &arena_));
  if (!node) throw std::bad_alloc();
  return node;
}

XMLPacketSerializer::~XMLPacketSerializer() = default;

Serializer& XMLPacketSerializer::BeginObject(const MetaInfo& meta) {
  if (meta.name.empty()) return *this;
  // After an unmatched EndObject or GetPacket there is nothing to append to.
  if (current_ == nullptr) RaiseInconsistent(kTagBeginWithoutCurrent);
  current_ = WithElementMemory(kTagNodeNotCreated, [this, &meta] {
    std::unique_ptr<PacketNode> node = NewNode(meta.name);
    if (meta.version != 0) {
      node->attributes[VersionAttribute] = UnsignedDecimalText(meta.version);
    }
    return &current_->AppendChild(std::move(node));
  });
  return *this;
}

Serializer& XMLPacketSerializer::EndObject(const MetaInfo& meta) {
  if (meta.name.empty()) return *this;
  // The name is not compared with the element being closed: only the depth must match.
  if (current_ != nullptr) current_ = current_->parent;
  if (current_ == nullptr) RaiseInconsistent(kTagEndWithoutBegin);
  return *this;
}

void XMLPacketSerializer::CloseValue(const MetaInfo& meta) {
  try {
    EndObject(meta);
  } catch (const Common::Error& error) {
    Common::ReportError(4, error);
  }
}

template <typename Assign>
Serializer& XMLPacketSerializer::WriteValue(const MetaInfo& meta, Assign&& assign) {
  BeginObject(meta);
  try {
    if (current_ == nullptr) RaiseInconsistent(kTagValueWithoutCurrent);
    assign(current_->texts.front());
  } catch (...) {
    CloseValue(meta);
    throw;
  }
  CloseValue(meta);
  return *this;
}

Serializer& XMLPacketSerializer::WriteBytes(const MetaInfo& meta,
                                            const std::vector<unsigned char>& value) {
  return WriteValue(meta, [&value](Common::WideString& text) {
    if (!value.empty()) text = BytesText(value);
  });
}

Serializer& XMLPacketSerializer::WriteUInt16(const MetaInfo& meta, const std::uint16_t& value) {
  return WriteValue(meta, [value](Common::WideString& text) { text = UnsignedDecimalText(value); });
}

Serializer& XMLPacketSerializer::WriteInt16(const MetaInfo& meta, const std::int16_t& value) {
  return WriteValue(meta, [value](Common::WideString& text) { text = SignedDecimalText(value); });
}

Serializer& XMLPacketSerializer::WriteString(const MetaInfo& meta, const std::string& value) {
  return WriteValue(meta,
                    [&value](Common::WideString& text) { text = WidenedBytes(value.c_str()); });
}

Serializer& XMLPacketSerializer::WriteInt64(const MetaInfo& meta, const std::int64_t& value) {
  return WriteValue(meta, [value](Common::WideString& text) { text = SignedDecimalText(value); });
}

Serializer& XMLPacketSerializer::WriteInt32(const MetaInfo& meta, const std::int32_t& value) {
  return WriteValue(meta, [value](Common::WideString& text) { text = SignedDecimalText(value); });
}

Serializer& XMLPacketSerializer::WriteUInt64(const MetaInfo& meta, const std::uint64_t& value) {
  return WriteValue(meta, [value](Common::WideString& text) { text = UnsignedDecimalText(value); });
}

Serializer& XMLPacketSerializer::WriteDouble(const MetaInfo& meta, const double& value) {
  return WriteValue(meta, [value](Common::WideString& text) { text = FixedDoubleText(value); });
}

Serializer& XMLPacketSerializer::WriteUInt32(const MetaInfo& meta, const std::uint32_t& value) {
  return WriteValue(meta, [value](Common::WideString& text) { text = UnsignedDecimalText(value); });
}

Serializer& XMLPacketSerializer::WriteWString(const MetaInfo& meta,
                                              const Common::WideString& value) {
  return WriteValue(meta, [&value](Common::WideString& text) { text = value; });
}

Serializer& XMLPacketSerializer::WriteError(const MetaInfo& meta, const Common::Error& value) {
  return WriteValue(meta, [&value](Common::WideString& text) { text = PackedErrorText(value); });
}

Serializer& XMLPacketSerializer::WriteUuid(const MetaInfo& meta, const Common::Uuid& value) {
  return WriteValue(meta, [&value](Common::WideString& text) { text = UuidText(value); });
}

Serializer& XMLPacketSerializer::WriteUInt8(const MetaInfo& meta, std::uint8_t value) {
  return WriteValue(meta, [value](Common::WideString& text) { text = UnsignedDecimalText(value); });
}

Serializer& XMLPacketSerializer::WriteBool(const MetaInfo& meta, bool value) {
  return WriteValue(
      meta, [value](Common::WideString& text) { text = UnsignedDecimalText(value ? 1 : 0); });
}

std::vector<unsigned char> XMLPacketSerializer::GetPacket() {
  const std::unique_ptr<PacketNode> tree = std::move(root_);
  current_ = nullptr;
  if (!tree) return {};
  // Text is built whole and copied out once, with no stream in between. A document that
  // outgrows the writer's own bytes grows on the heap, which takes back each smaller copy; the
  // arena would keep them all until the serializer goes.
  if (!(flags_ & kBinaryXml)) {
    return XmlTextBytes(tree.get(), flags_, std::pmr::new_delete_resource());
  }
  Common::buf_ofile<unsigned char> stream;
  stream.bytes.reserve(kTypicalPacketBytes);
  WriteBinaryXml(stream, tree.get());
  stream.flush();
  // A short write recorded in the stream does not stop the packet: it holds what was accepted.
  return std::move(stream.bytes);
}

MetaInfo XMLPacketSerializer::GetCurrentMeta() {
  return MetaInfo(current_ != nullptr ? current_->name : std::string());
}

void XMLPacketSerializer::SetContext(std::uint64_t value) { context_ = value; }

std::uint64_t XMLPacketSerializer::GetContext() { return context_; }

}  // namespace Serialization
