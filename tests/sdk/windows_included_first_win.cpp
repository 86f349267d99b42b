// Windows: a host that includes <windows.h> before the library's headers, the C one before
// the C++ one.
#include <windows.h>

#include "hollin/hollin.h"
#include "hollin/host.h"
#include "public_header_orders_win.h"

#include "header_order_cases_win.inc"

PublicHeaders::Messages PublicHeaders::HOLLIN_HEADER_CASE(WindowsIncludedFirst)() {
  return ReadMessages();
}
