#include "packed_identity/packed_identity.h"

#include "errors/error.h"
#include "serialization/xml_text_serializer.h"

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

void PackJobMessageData(const JobMessageEventData& payload,
                        std::vector<unsigned char>& packedData) {
  // On the stack, writing the text as the calls arrive into bytes inside it: no tree, and no
  // heap allocation but the target's own when its storage is too small.
  Serialization::XmlTextSerializer serializer(Serialization::kByteOrderMark);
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
  // A target with room keeps its storage: a reused event's packed data costs no allocation.
  serializer.CopyPacketInto(packedData);
}

}  // namespace JobManagement
