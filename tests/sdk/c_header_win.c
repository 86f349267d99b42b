/* Windows: the C header as a C host includes it, beside <windows.h>: built as C99 (the header's
 * own static assertion) and C11 (_Static_assert), every warning an error. */
#include <windows.h>

#include "hollin/hollin.h"

/* A C handler and a parameter record, so the declarations are used as a host uses them. */
static void handler(const hollin_event* event, void* context) {
  hollin_event_view view;
  view.size = sizeof view;
  (void)hollin_event_read(event, &view);
  (void)context;
}

int c_header_compiles(void) {
  hollin_trace_parameter parameter = {"name", HOLLIN_PARAMETER_WIDE_TEXT, 0, {0}, 0};
  const WCHAR* wide = L"wchar_t is hollin_char";
  parameter.value.wide = wide;
  return hollin_set_event_handler(&handler, &parameter) == HOLLIN_OK;
}
