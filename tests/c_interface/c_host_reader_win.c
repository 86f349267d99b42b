/* Windows: built as C99, the comparison host's reading of events and its traces, as a C program
 * has them. */
#include "c_host_reader_win.h"

#include <stdlib.h>
#include <string.h>

/* Size 0 still asks malloc for one byte, because malloc(0) may return NULL; a NULL result
   therefore means that memory ran out. The caller frees the copy. */
static void* copy_bytes(const void* bytes, size_t size) {
  void* copy = malloc(size == 0 ? 1 : size);
  if (copy != NULL && size != 0) memcpy(copy, bytes, size);
  return copy;
}

void c_host_read_event(const hollin_event* event, c_host_event* out) {
  size_t i;
  /* Zeroing comes first so that a reading that fails below has NULL pointers and a property count
     of 0, which c_host_free_event accepts. */
  memset(out, 0, sizeof *out);
  /* The size has to be set before the call: hollin_event_read checks it and refuses a view that is
     too small. */
  out->view.size = sizeof out->view;
  out->read_status = hollin_event_read(event, &out->view);
  if (out->read_status != HOLLIN_OK) return;
  out->message = (hollin_char*)copy_bytes(out->view.message,
                                          (out->view.message_length + 1) * sizeof(hollin_char));
  /* The unit just past the text is read from the event itself, not from the copy: for a message of
     5 units this is index 5. */
  out->message_terminated = out->view.message[out->view.message_length] == 0;
  out->packed_data = (uint8_t*)copy_bytes(out->view.packed_data, out->view.packed_data_length);
  /* One spare entry keeps the request above zero bytes when there are no properties. The zero fill
     matters when the loop below stops early: the entries it did not reach keep NULL texts. */
  out->properties = (c_host_property*)calloc(out->view.property_count + 1, sizeof *out->properties);
  for (i = 0; i < out->view.property_count; ++i) {
    const char* name;
    const hollin_char* value;
    c_host_property* property = &out->properties[i];
    if (hollin_event_property(event, i, &name, &property->name_length, &value,
                              &property->value_length) != HOLLIN_OK)
      break;
    property->name = (char*)copy_bytes(name, property->name_length + 1);
    property->value = (hollin_char*)copy_bytes(value, (property->value_length + 1) * sizeof *value);
  }
}

void c_host_free_event(c_host_event* event) {
  size_t i;
  /* Runs to the event's property count, not to the number really copied; unread entries hold NULL,
     which free ignores. */
  for (i = 0; event->properties != NULL && i < event->view.property_count; ++i) {
    free(event->properties[i].name);
    free(event->properties[i].value);
  }
  free(event->properties);
  free(event->packed_data);
  free(event->message);
  memset(event, 0, sizeof *event);
}

void c_host_log_event(const hollin_event* event, void* context) {
  c_host_log* log = (c_host_log*)context;
  c_host_event* entry;
  /* A full log drops the event entirely, so the callback, the nested trace and the replacement are
     skipped as well. */
  if (log->count == C_HOST_LOG_SIZE) return;
  /* The count goes up before anything else runs, so a nested event delivered inside this call
     takes the next slot instead of this one. */
  entry = &log->events[log->count++];
  c_host_read_event(event, entry);
  if (log->also != NULL) log->also(event, log->also_context);
  /* The nested trace comes back into this function before the call returns. Its code differs from
     nest_on_code, as 5 gives 1005, so the nesting ends after one level. */
  if (log->nest_on_code != 0 && entry->view.code == log->nest_on_code) {
    static const hollin_char nested[] = {'n', 'e', 's', 't', 'e', 'd', 0};
    hollin_trace_message(HOLLIN_LEVEL_DETAIL, entry->view.module, entry->view.code + 1000, nested,
                         NULL);
  }
  if (log->replace_on_code != 0 && entry->view.code == log->replace_on_code)
    hollin_set_event_handler(log->replacement, log->replacement_context);
}

void c_host_clear_log(c_host_log* log) {
  size_t i;
  for (i = 0; i < log->count; ++i) c_host_free_event(&log->events[i]);
  /* This also clears the callback, the codes and the replacement, so they have to be set after a
     clear. */
  memset(log, 0, sizeof *log);
}

int32_t c_host_trace_every_kind(uint32_t module, uint32_t code, hollin_error** error) {
  /* Spelled unit by unit because a string literal would need a type that matches hollin_char in C. */
  static const hollin_char text[] = {'e', 'v', 'e', 'r', 'y', ' ', 'k', 'i', 'n', 'd', 0};
  static const hollin_char wide[] = {'w', 'i', 'd', 'e', ' ', 0xE9, 0};
  hollin_trace_parameter parameters[11];
  memset(parameters, 0, sizeof parameters);
  parameters[0].name = "int32";
  parameters[0].kind = HOLLIN_PARAMETER_INT32;
  parameters[0].value.int32 = -7;
  parameters[1].name = "uint32";
  parameters[1].kind = HOLLIN_PARAMETER_UINT32;
  parameters[1].value.uint32 = 4000000000u;
  parameters[2].name = "float";
  parameters[2].kind = HOLLIN_PARAMETER_FLOAT;
  parameters[2].value.real = 2.0 / 3;
  parameters[3].name = "double";
  parameters[3].kind = HOLLIN_PARAMETER_DOUBLE;
  parameters[3].value.real = 1234567;
  parameters[4].name = "wide";
  parameters[4].kind = HOLLIN_PARAMETER_WIDE_TEXT;
  parameters[4].value.wide = wide;
  parameters[5].name = "int64";
  parameters[5].kind = HOLLIN_PARAMETER_INT64;
  parameters[5].value.int64 = -9000000000LL;
  parameters[6].name = "uint64";
  parameters[6].kind = HOLLIN_PARAMETER_UINT64;
  parameters[6].value.uint64 = 18446744073709551615ULL;
  parameters[7].name = "narrow";
  parameters[7].kind = HOLLIN_PARAMETER_NARROW_TEXT;
  parameters[7].value.narrow = "narrow \xe9";
  parameters[8].name = "boolean";
  parameters[8].kind = HOLLIN_PARAMETER_BOOLEAN;
  parameters[8].value.boolean = 1;
  parameters[9].name = NULL;
  parameters[9].kind = HOLLIN_PARAMETER_UINT32;
  parameters[9].value.uint32 = 5;
  parameters[10].name = "unknown";
  parameters[10].kind = 99;
  parameters[10].value.uint64 = 1;
  return hollin_trace_formatted(HOLLIN_LEVEL_INFORMATION, module, code, text, parameters, 11,
                                error);
}
