// Construction of the job message event: fixed values, a new identifier, the payload and its
// packed copy, in a vector of its own or in storage lent by the caller. Copying and destruction
// are the members' own (see hollin/event.h).

#include "hollin/event.h"
#include "identifiers/uuid_generation.h"
#include "packed_identity/packed_identity.h"

namespace EventManagement {

Event::Event(std::uint32_t typeGroup, std::uint32_t typeCode, std::uint32_t level)
    : id{},
      recordVersion(1),
      typeGroup(typeGroup),
      typeCode(typeCode),
      level(level),
      auxId1{},
      timeStamp(0),
      auxId2{},
      message(),
      packedData(),
      properties() {
  Common::GenerateUuid(id);
}

template <std::uint32_t TypeGroup, std::uint32_t TypeCode, class Payload,
          std::uint32_t InitialLevel>
TypedEvent<TypeGroup, TypeCode, Payload, InitialLevel>::TypedEvent(const Payload& payload)
    : Event(TypeGroup, TypeCode, InitialLevel), data(payload) {
  JobManagement::PackJobMessageData(data, packedData);
}

template <std::uint32_t TypeGroup, std::uint32_t TypeCode, class Payload,
          std::uint32_t InitialLevel>
TypedEvent<TypeGroup, TypeCode, Payload, InitialLevel>::TypedEvent(
    const Payload& payload, std::vector<unsigned char>& packedStorage)
    : Event(TypeGroup, TypeCode, InitialLevel), data(payload) {
  packedData.swap(packedStorage);
  JobManagement::PackJobMessageData(data, packedData);
}

template struct TypedEvent<4, 5, JobManagement::JobMessageEventData, 2>;

}  // namespace EventManagement
