#pragma once
// The packet serializer: builds the packet tree while the caller writes and turns it into XML
// text or binary XML on GetPacket.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/non_copyable.h"
#include "serialization/packet_arena.h"
#include "serialization/packet_node.h"
#include "serialization/serializer.h"

namespace Serialization {

class XMLPacketSerializer : public Serializer, private Common::NonCopyable {
 public:
  explicit XMLPacketSerializer(std::uint32_t formatFlags);

  Serializer& WriteBytes(const MetaInfo& meta, const std::vector<unsigned char>& value) override;
  Serializer& WriteUInt16(const MetaInfo& meta, const std::uint16_t& value) override;
  Serializer& WriteInt16(const MetaInfo& meta, const std::int16_t& value) override;
  Serializer& WriteString(const MetaInfo& meta, const std::string& value) override;
  Serializer& WriteInt64(const MetaInfo& meta, const std::int64_t& value) override;
  Serializer& WriteInt32(const MetaInfo& meta, const std::int32_t& value) override;
  Serializer& WriteUInt64(const MetaInfo& meta, const std::uint64_t& value) override;
  Serializer& WriteDouble(const MetaInfo& meta, const double& value) override;
  Serializer& WriteUInt32(const MetaInfo& meta, const std::uint32_t& value) override;
  Serializer& WriteWString(const MetaInfo& meta, const Common::WideString& value) override;
  Serializer& WriteError(const MetaInfo& meta, const Common::Error& value) override;
  Serializer& WriteUuid(const MetaInfo& meta, const Common::Uuid& value) override;
  Serializer& WriteUInt8(const MetaInfo& meta, std::uint8_t value) override;
  Serializer& WriteBool(const MetaInfo& meta, bool value) override;
  std::vector<unsigned char> GetPacket() override;
  MetaInfo GetCurrentMeta() override;
  Serializer& BeginObject(const MetaInfo& meta) override;
  Serializer& EndObject(const MetaInfo& meta) override;
  void SetContext(std::uint64_t value) override;
  std::uint64_t GetContext() override;
  ~XMLPacketSerializer() override;

  // The tree written so far; null after GetPacket. For inspection by tests.
  const PacketNode* Root() const { return root_.get(); }

 private:
  // Opens meta's element, lets `assign` replace the first text of the element that is then
  // current, and closes the element again whatever `assign` does.
  template <typename Assign>
  Serializer& WriteValue(const MetaInfo& meta, Assign&& assign);
  // EndObject for a value write: its error is reported, not raised.
  void CloseValue(const MetaInfo& meta);

  // A new node from the arena; std::bad_alloc when the arena has no memory left.
  std::unique_ptr<PacketNode> NewNode(const std::string& name);

  // Declared first, so that it outlives the tree it holds.
  PacketArena arena_;
  std::unique_ptr<PacketNode> root_;
  PacketNode* current_;
  std::uint32_t flags_;
  std::uint64_t context_ = 0;
};

}  // namespace Serialization
