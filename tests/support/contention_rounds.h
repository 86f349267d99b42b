#pragma once
// How long a contention test's threads go on: a fixed number of rounds each where the machine
// gives them, fewer where it does not. On two busy cores every waiter's spin takes its share of
// the processors, and a count that takes a second on fifteen cores takes a minute there; so each
// thread stops at its count or at a deadline shared by all, whichever comes first, but never
// before a least count that keeps the contention real. What the test asserts is then checked
// against the rounds each thread made.

#include <chrono>
#include <cstdint>

namespace TestSupport {

class ContentionRounds {
 public:
  using Clock = std::chrono::steady_clock;

  ContentionRounds(std::uint32_t least, std::uint32_t most, Clock::duration limit)
      : least_(least), most_(most), deadline_(Clock::now() + limit) {}

  // Whether a thread that has made `done` rounds makes another; the clock is read every
  // 64 rounds only.
  bool Continue(std::uint32_t done) const {
    if (done < least_) return true;
    if (done >= most_) return false;
    return done % 64 != 0 || Clock::now() < deadline_;
  }

 private:
  std::uint32_t least_;
  std::uint32_t most_;
  Clock::time_point deadline_;
};

}  // namespace TestSupport
