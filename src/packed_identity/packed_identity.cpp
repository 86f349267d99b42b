#include "packed_identity/packed_identity.h"

#include "errors/error.h"
#include "serialization/xml_packet_serializer.h"

namespace JobManagement {
namespace {

using Serialization::MetaInfo;
using Serialization::Serializer;

// A failed close must not hide the packet's own outcome: it is reported and goes no further.
void CloseObject(Serializer& serializer, const MetaInfo& object) {
  try {
    serializer.EndObject(object);
  } catch (const Common::Error& error) {
    Common::ReportError(4, error);
  }
}

}  // namespace

void PackJobMessageData(const JobMessageEventData& payload, std::vector<unsigned char>& packedData) {
  // On the stack, with the arena's first block inside it: the tree and its text cost no heap
  // allocation, and the packet's own buffer is the only one.
  Serialization::XMLPacketSerializer serializer(Serialization::kByteOrderMark);
  const MetaInfo object("PackedObject");
  serializer.BeginObject(object);
  try {
    serializer.WriteUInt32(MetaInfo("Module"), payload.Module);
    serializer.WriteUInt32(MetaInfo("ErrorCode"), payload.ErrorCode);
  } catch (...) {
    CloseObject(serializer, object);
    throw;
  }
  CloseObject(serializer, object);
  // A target with room (a trace's spare buffer) keeps its storage; otherwise the packet gets
  // one allocation of its size.
  serializer.TakePacket(packedData);
}

}  // namespace JobManagement
