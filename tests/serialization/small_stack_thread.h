#pragma once
// Work run on a thread of its own whose stack is no larger than asked, so that a test can show
// that a deep input does not exhaust the stack a real caller may have.

#include <cstddef>
#include <functional>

namespace SerializationTest {

// The stack a Windows thread gets by default.
constexpr std::size_t kDefaultWindowsStack = 1 << 20;

// Runs `work` on a new thread with a stack of `stackBytes` and waits for it. A stack overflow
// ends the test program.
void RunOnSmallStack(std::size_t stackBytes, const std::function<void()>& work);

}  // namespace SerializationTest
