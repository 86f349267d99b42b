// Windows: exports looked up as their own function types: the address GetProcAddress gives,
// callable as the export, and null for an absent export or module; and looked up once only, however
// many threads ask for it first at the same time.

#include "core/exported_function_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Windows::ExportedFunction;

TEST(ExportedFunction, GivesTheExportAsItsOwnType) {
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  ASSERT_NE(kernel, nullptr);
  const auto processId =
      ExportedFunction<decltype(&::GetCurrentProcessId)>(kernel, "GetCurrentProcessId");
  ASSERT_NE(processId, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(processId),
            reinterpret_cast<void*>(::GetProcAddress(kernel, "GetCurrentProcessId")));
  EXPECT_EQ(processId(), ::GetCurrentProcessId());

  const auto multiply = ExportedFunction<int(WINAPI*)(int, int, int)>(kernel, "MulDiv");
  ASSERT_NE(multiply, nullptr);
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

using SecondsSince1970 = BOOLEAN(NTAPI*)(const LARGE_INTEGER*, ULONG*);

constexpr int kThreads = 8;
std::atomic<int> lookUps{0};
std::atomic<int> arrived{0};  // threads about to make their first call

// Returns only once every thread has arrived at its first call, so that all the first calls
// overlap this lookup: an unguarded one would make a lookup of its own.
SecondsSince1970 CountedLookUp() {
  ++lookUps;
  while (arrived.load() < kThreads) std::this_thread::yield();
  return ExportedFunction<SecondsSince1970>(::GetModuleHandleW(L"ntdll.dll"),
                                            "RtlTimeToSecondsSince1970");
}

TEST(LookedUpOnce, ConcurrentFirstCallsMakeOneLookupAndAllGetItsResult) {
  std::vector<SecondsSince1970> found(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      ++arrived;
      found[i] = Windows::LookedUpOnce<&CountedLookUp>();
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(lookUps, 1);
  const auto expected = ExportedFunction<SecondsSince1970>(::GetModuleHandleW(L"ntdll.dll"),
                                                           "RtlTimeToSecondsSince1970");
  ASSERT_NE(expected, nullptr);
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(found[i], expected) << "thread " << i;
  // Later calls keep the result and make no lookup.
  EXPECT_EQ(Windows::LookedUpOnce<&CountedLookUp>(), expected);
  EXPECT_EQ(lookUps, 1);
}

// An absent export is kept as well: the lookup is not tried again on every call.
std::atomic<int> absentLookUps{0};
void (*AbsentLookUp())() {
  ++absentLookUps;
  return ExportedFunction<void (*)()>(::GetModuleHandleW(L"kernel32.dll"),
                                      "NoSuchExportOfKernel32");
}

TEST(LookedUpOnce, KeepsAnAbsentExportWithoutLookingAgain) {
  for (int call = 0; call < 3; ++call) EXPECT_EQ(Windows::LookedUpOnce<&AbsentLookUp>(), nullptr);
  EXPECT_EQ(absentLookUps, 1);
}

}  // namespace
