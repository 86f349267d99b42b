#ifndef C_HOST_READER_WIN_H
#define C_HOST_READER_WIN_H
/* Windows: the C half of the comparison host: what a C program reads of an event through hollin.h,
 * copied out of the event so that it outlives the handler call, and the traces it makes. */

#include <stddef.h>
#include <stdint.h>

#include "hollin/hollin.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct c_host_property {
  char* name;
  size_t name_length;
  hollin_char* value;
  size_t value_length;
} c_host_property;

/* One event as the C interface gave it; the view's pointers are those of the event, valid only
 * while it was delivered, so they are compared only as "set", and the copies beside them. */
typedef struct c_host_event {
  int32_t read_status;
  hollin_event_view view;
  hollin_char* message;
  uint8_t* packed_data;
  c_host_property* properties;
  int message_terminated; /* the unit after the message's length was 0 */
} c_host_event;

/* A handler's record of events, and what it does on the way. */
#define C_HOST_LOG_SIZE 64
typedef struct c_host_log {
  c_host_event events[C_HOST_LOG_SIZE];
  size_t count;
  /* Called with each event after it is read, for the C++ side to read the same event. */
  void (*also)(const hollin_event* event, void* also_context);
  void* also_context;
  /* The event of this code traces code + 1000 from inside the handler; 0 for none. */
  uint32_t nest_on_code;
  /* The event of this code installs `replacement` with `replacement_context`; 0 for none. */
  uint32_t replace_on_code;
  hollin_event_handler replacement;
  void* replacement_context;
} c_host_log;

/* Reads every field, the properties by index, and copies the texts. */
void c_host_read_event(const hollin_event* event, c_host_event* out);
void c_host_free_event(c_host_event* event);

/* A hollin_event_handler whose context is a c_host_log. */
void c_host_log_event(const hollin_event* event, void* log);
void c_host_clear_log(c_host_log* log);

/* A formatted trace with one parameter of each kind, from a C array of the C record:
 *   int32 -7, uint32 4000000000, float 2.0/3, double 1234567, wide L"wide \u00e9",
 *   int64 -9000000000, uint64 18446744073709551615, narrow "narrow \xe9", boolean 1,
 * and a parameter without a name and one of an unknown kind. */
int32_t c_host_trace_every_kind(uint32_t module, uint32_t code, hollin_error** error);

#ifdef __cplusplus
}
#endif

#endif
