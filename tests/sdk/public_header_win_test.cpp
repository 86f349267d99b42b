// Windows: the public headers in either include order and either language standard.

#include <gtest/gtest.h>

#include "public_header_orders_win.h"

namespace {

using Case = PublicHeaders::Messages (*)();

TEST(PublicHeaders, MessageSlotAnswersInEitherIncludeOrderAndStandard) {
  const struct {
    const char* name;
    Case messages;
  } cases[] = {
      {"windows.h first, C++17", &PublicHeaders::WindowsIncludedFirstCxx17},
      {"windows.h after, C++17", &PublicHeaders::WindowsIncludedAfterCxx17},
      {"windows.h first, C++20", &PublicHeaders::WindowsIncludedFirstCxx20},
      {"windows.h after, C++20", &PublicHeaders::WindowsIncludedAfterCxx20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PublicHeaders::Messages messages = c.messages();
    EXPECT_EQ(messages.initialised, L"initialised");
    EXPECT_EQ(messages.assigned, L"assigned");
    EXPECT_EQ(messages.throughHandle, L"through the handle");
  }
}

}  // namespace
