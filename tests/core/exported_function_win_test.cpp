// Exports looked up as their own function types: the address GetProcAddress gives, callable as
// the export, and null for an absent export or module.

#include "core/exported_function.h"

#include <gtest/gtest.h>

namespace {

using Windows::ExportedFunction;

TEST(ExportedFunction, GivesTheExportAsItsOwnType) {
  // GetModuleHandleW adds no reference to the module, so there is no handle to release afterwards.
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  ASSERT_NE(kernel, nullptr);
  const auto processId = ExportedFunction<decltype(&::GetCurrentProcessId)>(kernel,
                                                                            "GetCurrentProcessId");
  ASSERT_NE(processId, nullptr);
  // The typed pointer and GetProcAddress's FARPROC are different types, so both are cast to void*
  // to compare the bare addresses.
  EXPECT_EQ(reinterpret_cast<void*>(processId),
            reinterpret_cast<void*>(::GetProcAddress(kernel, "GetCurrentProcessId")));
  EXPECT_EQ(processId(), ::GetCurrentProcessId());

  const auto multiply = ExportedFunction<int(WINAPI*)(int, int, int)>(kernel, "MulDiv");
  ASSERT_NE(multiply, nullptr);
  // MulDiv gives 6 * 7 / 2 = 21, which comes out only if all three arguments and the result pass
  // correctly through the signature spelled out above.
  EXPECT_EQ(multiply(6, 7, 2), 21);
}

TEST(ExportedFunction, IsNullWithoutTheExportOrTheModule) {
  using Function = void(WINAPI*)();
  struct Case {
    const char* label;
    HMODULE module;
    const char* name;
  };
  const Case cases[] = {
      {"an absent export", ::GetModuleHandleW(L"kernel32.dll"), "NoSuchExportOfKernel32"},
      {"no module, where GetProcAddress would search the executable", nullptr,
       "GetCurrentProcessId"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The pointer is only compared with null and never called, so Function need not match the
    // signature of either name.
    EXPECT_EQ(ExportedFunction<Function>(c.module, c.name), nullptr);
  }
}

}  // namespace
