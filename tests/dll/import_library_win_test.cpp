// Windows: a host that links hollin.dll's import library and includes nothing of the project but
// hollin/host.h (first, so that the header is seen to stand on its own).

#include "hollin/host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Hollin::MessageTrace message = nullptr;
std::vector<std::wstring> messages;

std::intptr_t Keep(Hollin::MessageTrace m, Hollin::FormattedTrace, Hollin::ErrorTrace,
                   Hollin::HostArgument a4, Hollin::HostArgument, Hollin::HostArgument,
                   Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument) {
  message = m;
  return static_cast<std::intptr_t>(a4);
}

TEST(ImportLibrary, RegisterAndReceive) {
  // The omitted arguments default to 0.
  EXPECT_EQ(RegisterTraces(&Keep, 0, 0, 42), 42);
  ASSERT_NE(message, nullptr);
  message(2, 0, 0, L"queued");
  SetEventHandler([](EventManagement::Event* event) { messages.push_back(event->message); });
  message(3, 0, 0, L"direct");
  SetEventHandler(nullptr);
  EXPECT_EQ(messages, (std::vector<std::wstring>{L"queued", L"direct"}));
}

// The long error text through the import library; the text goes back to the library that
// made it.
TEST(ImportLibrary, LongErrorTextIsLinked) {
  const Common::Error empty;
  wchar_t* text = GetLongErrorText(&empty);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text[0], L'\0');
  FreeExtendedErrorText(text);
}

}  // namespace
