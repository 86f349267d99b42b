// The C interface's event reading and handler slot, over the event record and the one event
// delivery that the C++ exports use.

#include <cstring>
#include <iterator>

#include "hollin/hollin.h"
#include "plugin/c_handles.h"
#include "plugin/c_status.h"
#include "plugin/process_delivery.h"

extern "C" {

int32_t hollin_event_read(const hollin_event* event, hollin_event_view* view) {
  if (event == nullptr || view == nullptr || view->size < sizeof(hollin_event_view))
    return HOLLIN_INVALID_ARGUMENT;
  const JobManagement::JobMessageEvent& job = Plugin::FromCEvent(event);
  // Every field is written, the caller's size word too, so a view reused across events keeps
  // nothing of the one before.
  hollin_event_view filled{};
  filled.size = sizeof(hollin_event_view);
  filled.record_version = job.recordVersion;
  filled.type_group = job.typeGroup;
  filled.type_code = job.typeCode;
  filled.level = job.level;
  filled.module = job.data.Module;
  filled.code = job.data.ErrorCode;
  filled.property_count = static_cast<uint32_t>(job.properties.size());
  static_assert(sizeof(job.id) == sizeof(filled.id), "the identifier is 16 bytes");
  std::memcpy(filled.id, &job.id, sizeof filled.id);
  std::memcpy(filled.aux_id1, job.auxId1, sizeof filled.aux_id1);
  std::memcpy(filled.aux_id2, job.auxId2, sizeof filled.aux_id2);
  filled.time_stamp = job.timeStamp;
  filled.message = job.message.c_str();
  filled.message_length = job.message.size();
  filled.packed_data = job.packedData.data();
  filled.packed_data_length = job.packedData.size();
  *view = filled;
  return HOLLIN_OK;
}

int32_t hollin_event_property(const hollin_event* event, size_t index, const char** name,
                              size_t* name_length, const hollin_char** value,
                              size_t* value_length) {
  if (event == nullptr || name == nullptr || name_length == nullptr || value == nullptr ||
      value_length == nullptr)
    return HOLLIN_INVALID_ARGUMENT;
  const auto& properties = Plugin::FromCEvent(event).properties;
  if (index >= properties.size()) return HOLLIN_INVALID_ARGUMENT;
  const auto& property = *std::next(properties.begin(), static_cast<std::ptrdiff_t>(index));
  *name = property.first.c_str();
  *name_length = property.first.size();
  *value = property.second.c_str();
  *value_length = property.second.size();
  return HOLLIN_OK;
}

int32_t hollin_set_event_handler(hollin_event_handler handler, void* context) {
  // A C handler does not throw; a flush to it can only end in a status if host code misbehaves.
  return Plugin::StatusOf([&] {
    Plugin::ProcessDelivery().SetCEventHandler(handler, context);
    return HOLLIN_OK;
  });
}

}  // extern "C"
