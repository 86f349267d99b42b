// Windows: A host that includes <windows.h> before the library's header.
#include <windows.h>

#include "hollin/host.h"
#include "public_header_orders_win.h"

#include "header_order_cases_win.inc"

PublicHeaders::Messages PublicHeaders::HOLLIN_HEADER_CASE(WindowsIncludedFirst)() { return ReadMessages(); }
