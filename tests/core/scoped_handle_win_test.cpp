// Windows: the owner of Windows handles: every handle it holds is closed exactly once, when the
// owner ends, is set to another handle or is closed; a handle taken away or moved on is closed by
// its new owner only; the invalid value is never closed.

#include "core/scoped_handle_win.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Handles are small numbers, -1 the invalid value; every close is recorded in order.
struct CountedTraits {
  using Handle = int;
  static Handle Invalid() noexcept { return -1; }
  static void Close(Handle handle) noexcept { closed.push_back(handle); }
  static std::vector<int> closed;
};
std::vector<int> CountedTraits::closed;

using Owner = Windows::ScopedHandle<CountedTraits>;

struct Case {
  const char* label;
  // Runs with owners of its own; returns the closes seen before the last of them ends.
  std::vector<int> (*run)();
  std::vector<int> closedBeforeTheEnd;
  std::vector<int> closedAtTheEnd;
};

// clang-format off
const Case kCases[] = {
    {"an owner closes its handle when it ends",
     [] {
       Owner owner(7);
       EXPECT_TRUE(owner.IsValid());
       EXPECT_EQ(owner.Get(), 7);
       return CountedTraits::closed;
     },
     {}, {7}},
    {"an owner without a handle closes nothing",
     [] {
       Owner empty;
       Owner invalid(-1);
       EXPECT_FALSE(empty.IsValid());
       EXPECT_EQ(empty.Get(), -1);
       EXPECT_FALSE(invalid.IsValid());
       empty.Close();
       invalid.Set(-1);
       EXPECT_EQ(empty.Take(), -1);
       return CountedTraits::closed;
     },
     {}, {}},
    {"a moved handle is closed by its new owner only",
     [] {
       Owner first(3);
       Owner second(std::move(first));
       EXPECT_FALSE(first.IsValid());
       EXPECT_EQ(second.Get(), 3);
       return CountedTraits::closed;
     },
     {}, {3}},
    {"move assignment closes the handle it replaces first",
     [] {
       Owner source(1);
       Owner target(2);
       target = std::move(source);
       EXPECT_FALSE(source.IsValid());
       EXPECT_EQ(target.Get(), 1);
       return CountedTraits::closed;
     },
     {2}, {2, 1}},
    {"moving an owner onto itself keeps its handle open",
     [] {
       Owner owner(5);
       Owner& same = owner;
       owner = std::move(same);
       EXPECT_EQ(owner.Get(), 5);
       return CountedTraits::closed;
     },
     {}, {5}},
    {"set closes the handle held before",
     [] {
       Owner owner(1);
       owner.Set(2);
       EXPECT_EQ(owner.Get(), 2);
       return CountedTraits::closed;
     },
     {1}, {1, 2}},
    {"close gives the handle back at once, and only once",
     [] {
       Owner owner(6);
       owner.Close();
       owner.Close();
       EXPECT_FALSE(owner.IsValid());
       return CountedTraits::closed;
     },
     {6}, {6}},
    {"a taken handle is never closed by the owner",
     [] {
       Owner owner(4);
       EXPECT_EQ(owner.Take(), 4);
       EXPECT_FALSE(owner.IsValid());
       return CountedTraits::closed;
     },
     {}, {}},
};
// clang-format on

TEST(ScopedHandle, ClosesEachHandleItHoldsExactlyOnce) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    CountedTraits::closed.clear();
    EXPECT_EQ(c.run(), c.closedBeforeTheEnd);
    EXPECT_EQ(CountedTraits::closed, c.closedAtTheEnd);
  }
}

bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) != FALSE;
}

TEST(ScopedHandle, KernelObjectIsClosedWhenItsOwnerEnds) {
  HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  {
    Windows::ScopedKernelObject owner(event);
    EXPECT_TRUE(IsOpen(event));
  }
  EXPECT_FALSE(IsOpen(event));
}

TEST(ScopedHandle, EachModuleOwnerGivesBackItsOwnReference) {
  ASSERT_EQ(::GetModuleHandleW(L"version.dll"), nullptr) << "the test needs a process without it";
  Windows::ScopedModule first(::LoadLibraryW(L"version.dll"));
  Windows::ScopedModule second(::LoadLibraryW(L"version.dll"));
  ASSERT_TRUE(first.IsValid());
  ASSERT_EQ(second.Get(), first.Get());
  second = std::move(first);
  EXPECT_NE(::GetModuleHandleW(L"version.dll"), nullptr) << "one reference is still owned";
  second.Close();
  EXPECT_EQ(::GetModuleHandleW(L"version.dll"), nullptr);
}

}  // namespace
