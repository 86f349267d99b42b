// POSIX: the system error texts without a system message table: an empty message, and "Unknown
// Win32 error" for every code but 0.

#include "errors/system_error_text.h"

#include <gtest/gtest.h>

namespace {

using Common::Error;
using Common::WideString;

// Natively there is no system message table: the message stays empty (and a text left in the
// output is cleared), while the record still answers with its code.
TEST(WindowsErrorMessageNative, IsEmptyWithoutASystemTable) {
  const Error error = Common::MakeWindowsError(5);
  WideString out = HOLLIN_WIDE("left over");
  error.Record()->kind->GetMessage(error.Record(), out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(error.Message().empty());
  EXPECT_EQ(error.GetNumber("code"), 0x80070005u);
}

// Every code but 0 is one without a system text here.
TEST(WindowsErrorTextNative, ZeroIsEmptyAndEveryOtherCodeUnknown) {
  EXPECT_EQ(Common::WindowsErrorText(0), WideString());
  for (const std::uint32_t code : {1u, 5u, 0x80070005u, 0x90000001u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Common::WindowsErrorText(code), HOLLIN_WIDE("Unknown Win32 error"));
  }
}

}  // namespace
