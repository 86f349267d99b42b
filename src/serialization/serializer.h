#pragma once
// The interface through which objects write themselves as a packet: a tree of named objects
// whose leaves hold typed values. Every write names its object or field by a MetaInfo and
// returns the serializer, so writes chain.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/text.h"
#include "errors/error.h"
#include "identifiers/uuid_generation.h"
#include "serialization/meta_info.h"
#include "serialization/packet_format.h"

namespace Serialization {

class Serializer {
 public:
  // Not used by any operation of this library; kept for the callers that name them.
  static const MetaInfo ClassID;
  static const MetaInfo Object;
  // Name of the attribute that carries a non-zero MetaInfo version; constant-initialised, so
  // it is ready for writes made during static initialisation.
  static constexpr char VersionAttribute[] = "version";

  // The slot order below is part of the interface: keep it.
  virtual Serializer& WriteBytes(const MetaInfo& meta, const std::vector<unsigned char>& value) = 0;
  virtual Serializer& WriteUInt16(const MetaInfo& meta, const std::uint16_t& value) = 0;
  virtual Serializer& WriteInt16(const MetaInfo& meta, const std::int16_t& value) = 0;
  virtual Serializer& WriteString(const MetaInfo& meta, const std::string& value) = 0;
  virtual Serializer& WriteInt64(const MetaInfo& meta, const std::int64_t& value) = 0;
  virtual Serializer& WriteInt32(const MetaInfo& meta, const std::int32_t& value) = 0;
  virtual Serializer& WriteUInt64(const MetaInfo& meta, const std::uint64_t& value) = 0;
  virtual Serializer& WriteDouble(const MetaInfo& meta, const double& value) = 0;
  virtual Serializer& WriteUInt32(const MetaInfo& meta, const std::uint32_t& value) = 0;
  virtual Serializer& WriteWString(const MetaInfo& meta, const Common::WideString& value) = 0;
  virtual Serializer& WriteError(const MetaInfo& meta, const Common::Error& value) = 0;
  virtual Serializer& WriteUuid(const MetaInfo& meta, const Common::Uuid& value) = 0;
  virtual Serializer& WriteUInt8(const MetaInfo& meta, std::uint8_t value) = 0;
  virtual Serializer& WriteBool(const MetaInfo& meta, bool value) = 0;
  virtual std::vector<unsigned char> GetPacket() = 0;
  virtual MetaInfo GetCurrentMeta() = 0;
  virtual Serializer& BeginObject(const MetaInfo& meta) = 0;
  virtual Serializer& EndObject(const MetaInfo& meta) = 0;
  virtual void SetContext(std::uint64_t context) = 0;
  virtual std::uint64_t GetContext() = 0;
  virtual ~Serializer() = default;
};

// A new serializer writing the format that `flags` (PacketFormatFlags) selects.
std::unique_ptr<Serializer> CreatePacketSerializer(std::uint32_t flags);

}  // namespace Serialization
