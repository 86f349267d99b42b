#pragma once
// The job message event: the record that the library hands to the host's event handler, read by
// the host in place. Field order and widths are the contract between the two sides, and the
// string, vector and map members are those of the toolchain's standard library, so a host
// built with the same toolchain (mingw-w64 g++, libstdc++) reads them directly.
//
// Ownership: a record owns its message, packedData and properties outright and shares nothing
// with another record. The one the handler sees belongs to the library and lives until the
// handler returns (see EventHandler in hollin/trace.h). A host keeps an event by copying it:
// the copy is the host's own, made and freed by the host's runtime, and may be used on any
// thread.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hollin/uuid.h"
#include "hollin/wide_text.h"

namespace EventManagement {

struct Event {
  Common::Uuid id;              // the event's own identifier, random version 4
  std::uint32_t recordVersion;  // 1
  std::uint32_t typeGroup;      // 4 in every event the library delivers
  std::uint32_t typeCode;       // 5 in every event the library delivers
  std::uint32_t level;          // 0, or 2..5: Hollin::TraceLevel
  std::uint8_t auxId1[16];      // never set; all zero
  std::uint64_t timeStamp;      // whole seconds since 1970-01-01 00:00 UTC
  std::uint8_t auxId2[16];      // never set; all zero
  Hollin::WideString message;
  // The typed payload again, as bytes that do not depend on its type, for a host that stores or
  // forwards events without knowing JobMessageEventData: a UTF-8 XML document, the byte-order
  // mark EF BB BF, then (from a real run, module 5 and code 18; CR LF where shown)
  //   <?xml version="1.0" encoding="UTF-8" ?>CR LF
  //   <XML_SERIALIZER><PackedObject><Module>5</Module><ErrorCode>18</ErrorCode></PackedObject>
  //   </XML_SERIALIZER>CR LF
  // without any other line break or space; the values are plain decimal. Events with the same
  // module and code carry the same bytes.
  std::vector<unsigned char> packedData;
  std::map<std::string, Hollin::WideString> properties;  // never filled; empty

  // Deep copies; a copy keeps the identifier, because it is the same event. Moves take the
  // texts and buffers over without allocating.
  Event(const Event&) = default;
  Event& operator=(const Event&) = default;
  Event(Event&&) = default;
  Event& operator=(Event&&) = default;
  virtual ~Event() = default;

 protected:
  // Built only as part of a typed record, inside the library: the fixed values above, then a
  // new random identifier.
  Event(std::uint32_t typeGroup, std::uint32_t typeCode, std::uint32_t level);
};

template <std::uint32_t TypeGroup, std::uint32_t TypeCode, class Payload,
          std::uint32_t InitialLevel>
struct TypedEvent : Event {
  Payload data;  // the payload, kept unpacked beside its packed copy

  // Inside the library only: the base part, the payload, then the payload packed.
  explicit TypedEvent(const Payload& payload);
  // Inside the library only: the same, packed into the storage of `packedStorage`, which the
  // record takes over; `packedStorage` is left empty.
  TypedEvent(const Payload& payload, std::vector<unsigned char>& packedStorage);
  TypedEvent(const TypedEvent&) = default;
  TypedEvent& operator=(const TypedEvent&) = default;
  TypedEvent(TypedEvent&&) = default;
  TypedEvent& operator=(TypedEvent&&) = default;
  ~TypedEvent() override = default;
};

}  // namespace EventManagement

namespace JobManagement {

struct JobMessageEventData {
  std::uint32_t Module;     // for an error, the high 16 bits of its code
  std::uint32_t ErrorCode;  // for an error, the low 16 bits of its code
};

// The one event type that the library delivers; every Event* a handler receives points to one.
using JobMessageEvent = EventManagement::TypedEvent<4, 5, JobMessageEventData, 2>;

}  // namespace JobManagement
// The record's layout, pinned: a host whose standard library lays a member out otherwise fails
// here instead of reading garbage. The record has a virtual destructor, which makes offsetof
// conditionally supported; g++ gives the offsets of the one ABI both sides use, with a warning
// that says only that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(EventManagement::Event, id) == 8, "Event layout");
static_assert(offsetof(EventManagement::Event, recordVersion) == 24, "Event layout");
static_assert(offsetof(EventManagement::Event, typeGroup) == 28, "Event layout");
static_assert(offsetof(EventManagement::Event, typeCode) == 32, "Event layout");
static_assert(offsetof(EventManagement::Event, level) == 36, "Event layout");
static_assert(offsetof(EventManagement::Event, auxId1) == 40, "Event layout");
static_assert(offsetof(EventManagement::Event, timeStamp) == 56, "Event layout");
static_assert(offsetof(EventManagement::Event, auxId2) == 64, "Event layout");
static_assert(offsetof(EventManagement::Event, message) == 80, "Event layout");
static_assert(offsetof(EventManagement::Event, packedData) == 112, "Event layout");
static_assert(offsetof(EventManagement::Event, properties) == 136, "Event layout");
static_assert(sizeof(EventManagement::Event) == 184, "an Event is 184 bytes");
static_assert(offsetof(JobManagement::JobMessageEvent, data) == 184, "JobMessageEvent layout");
static_assert(sizeof(JobManagement::JobMessageEvent) == 192, "a JobMessageEvent is 192 bytes");
#pragma GCC diagnostic pop
