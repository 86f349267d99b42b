#include "identifiers/once_flag.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(OnceFlag, RaisingSetUpRunsAgainOnTheNextCallThenNeverAgain) {
  Common::OnceFlag flag;
  int runs = 0;
  auto setUp = [&runs] {
    ++runs;
    if (runs == 1) throw std::runtime_error("first set-up fails");
  };
  EXPECT_THROW(flag.Run(setUp), std::runtime_error);
  EXPECT_NO_THROW(flag.Run(setUp));  // with winpthreads' call_once this call would hang
  EXPECT_NO_THROW(flag.Run(setUp));
  EXPECT_EQ(runs, 2);
}

TEST(OnceFlag, ConcurrentCallersRunItOnceAndSeeItsResult) {
  constexpr int kThreads = 8;
  Common::OnceFlag flag;
  std::atomic<int> runs{0};
  int value = 0;  // written by the set-up only; read by every caller after Run
  std::atomic<int> ready{0};
  std::vector<int> seen(kThreads, -1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      flag.Run([&] {
        runs.fetch_add(1);
        value = 42;
      });
      seen[t] = value;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(runs.load(), 1);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[t], 42) << t;
}

}  // namespace
