// Windows: a thread whose stack reservation, not only its first commit, is the size asked.

#include "small_stack_thread.h"

#include <gtest/gtest.h>

#include "core/scoped_handle_win.h"
#include "core/win32_win.h"

namespace SerializationTest {
namespace {

DWORD WINAPI RunWork(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return 0;
}

}  // namespace

void RunOnSmallStack(std::size_t stackBytes, const std::function<void()>& work) {
  const Windows::ScopedKernelObject thread(
      CreateThread(nullptr, stackBytes, &RunWork, const_cast<std::function<void()>*>(&work),
                   STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  ASSERT_TRUE(thread.IsValid()) << GetLastError();
  WaitForSingleObject(thread.Get(), INFINITE);
}

}  // namespace SerializationTest
