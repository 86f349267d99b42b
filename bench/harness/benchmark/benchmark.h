#pragma once
// The benchmark harness of the Windows build, where Google Benchmark is not available. It takes
// the same source as Google Benchmark for the part of its interface listed here, so one benchmark
// file builds against either:
//
//   void BM_Thing(benchmark::State& state) {
//     for (auto _ : state) benchmark::DoNotOptimize(Thing(state.range(0)));
//     state.SetItemsProcessed(state.iterations());
//   }
//   BENCHMARK(BM_Thing)->Arg(64)->Range(8, 4096)->Threads(4)->UseRealTime();
//   BENCHMARK_TEMPLATE(BM_Other, SomeType);
//   BENCHMARK_MAIN();
//
// Registration: Arg, Args, Range, RangeMultiplier, DenseRange, Threads, ThreadRange, UseRealTime,
// Unit, MinTime, Iterations, Repetitions. State: the range-for loop, range, iterations, threads,
// thread_index, PauseTiming, ResumeTiming, SetItemsProcessed, SetBytesProcessed, SetLabel.
// Flags: --benchmark_filter=<regex>, --benchmark_repetitions=<n>, --benchmark_min_time=<seconds>,
// --benchmark_list_tests, --benchmark_format=<console|json> (json: the median of each case in
// Google Benchmark's JSON form, wall-clock time only).
//
// Time is always wall-clock time. Every case runs several repetitions (5 unless told otherwise)
// and reports their median with the fastest and slowest beside it. As in Google Benchmark, a
// case of several threads counts the iterations of all its threads.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace benchmark {

using IterationCount = std::int64_t;

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond, kSecond };

namespace internal {
class Runner;
struct ThreadGroup;
}  // namespace internal

class State {
 public:
  // Marked unused so that `for (auto _ : state)` draws no warning.
  struct __attribute__((unused)) Value {};
  class Iterator {
   public:
    Iterator(IterationCount remaining, State* state) : remaining_(remaining), state_(state) {}
    Value operator*() const { return {}; }
    Iterator& operator++() {
      --remaining_;
      return *this;
    }
    bool operator!=(const Iterator&) {
      if (remaining_ != 0) return true;
      state_->FinishRunning();
      return false;
    }

   private:
    IterationCount remaining_;
    State* state_;
  };

  // Waits for every thread of the case, then starts the clock.
  Iterator begin();
  Iterator end() { return Iterator(0, nullptr); }

  std::int64_t range(std::size_t index = 0) const { return args_.at(index); }
  // The number of iterations this run makes.
  IterationCount iterations() const { return iterations_; }
  int threads() const { return threads_; }
  int thread_index() const { return threadIndex_; }

  void PauseTiming();
  void ResumeTiming();
  void SetItemsProcessed(std::int64_t items) { items_ = items; }
  void SetBytesProcessed(std::int64_t bytes) { bytes_ = bytes; }
  void SetLabel(const std::string& label) { label_ = label; }

 private:
  friend class internal::Runner;
  State(std::vector<std::int64_t> args, IterationCount iterations, int threads, int threadIndex,
        internal::ThreadGroup& group);
  void FinishRunning();

  std::vector<std::int64_t> args_;
  IterationCount iterations_;
  int threads_;
  int threadIndex_;
  internal::ThreadGroup& group_;
  std::int64_t startNs_ = 0;
  std::int64_t pausedAtNs_ = 0;
  std::int64_t pausedNs_ = 0;
  std::int64_t elapsedNs_ = 0;
  std::int64_t items_ = 0;
  std::int64_t bytes_ = 0;
  std::string label_;
};

namespace internal {

using Function = void (*)(State&);

class Benchmark {
 public:
  Benchmark(std::string name, Function function);

  Benchmark* Arg(std::int64_t value);
  Benchmark* Args(const std::vector<std::int64_t>& values);
  // `low`, the powers of the multiplier (8 unless told otherwise) between, and `high`.
  Benchmark* Range(std::int64_t low, std::int64_t high);
  Benchmark* RangeMultiplier(int multiplier);
  Benchmark* DenseRange(std::int64_t start, std::int64_t limit, int step = 1);
  Benchmark* Threads(int count);
  // `low`, the doublings of it below `high`, and `high`.
  Benchmark* ThreadRange(int low, int high);
  Benchmark* UseRealTime();
  Benchmark* Unit(TimeUnit unit);
  Benchmark* MinTime(double seconds);
  Benchmark* Iterations(IterationCount count);
  Benchmark* Repetitions(int count);

 private:
  friend class Runner;
  std::string name_;
  Function function_;
  std::vector<std::vector<std::int64_t>> argSets_;
  int rangeMultiplier_ = 8;
  std::vector<int> threadCounts_;
  bool realTimeNamed_ = false;
  TimeUnit unit_ = kNanosecond;
  double minTimeSeconds_ = 0;
  IterationCount iterations_ = 0;
  int repetitions_ = 0;
};

Benchmark* RegisterBenchmarkInternal(Benchmark* benchmark);

}  // namespace internal

internal::Benchmark* RegisterBenchmark(const char* name, internal::Function function);

// Keeps the compiler from dropping a value it can see is unused, or from keeping it in a register
// across the loop.
template <typename T>
inline void DoNotOptimize(const T& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}
template <typename T>
inline void DoNotOptimize(T& value) {
  asm volatile("" : "+r,m"(value) : : "memory");
}
inline void ClobberMemory() { asm volatile("" : : : "memory"); }

void Initialize(int* argc, char** argv);
std::size_t RunSpecifiedBenchmarks();
void Shutdown();

}  // namespace benchmark

#define HOLLIN_BENCHMARK_CONCAT2(a, b) a##b
#define HOLLIN_BENCHMARK_CONCAT(a, b) HOLLIN_BENCHMARK_CONCAT2(a, b)
#define HOLLIN_BENCHMARK_DECLARE                                                                   \
  static ::benchmark::internal::Benchmark* HOLLIN_BENCHMARK_CONCAT(hollinBenchmark_, __COUNTER__)  \
      [[maybe_unused]]

#define BENCHMARK(...)                                                                             \
  HOLLIN_BENCHMARK_DECLARE = ::benchmark::internal::RegisterBenchmarkInternal(                     \
      new ::benchmark::internal::Benchmark(#__VA_ARGS__, __VA_ARGS__))

#define BENCHMARK_TEMPLATE(name, ...)                                                              \
  HOLLIN_BENCHMARK_DECLARE = ::benchmark::internal::RegisterBenchmarkInternal(                     \
      new ::benchmark::internal::Benchmark(#name "<" #__VA_ARGS__ ">", name<__VA_ARGS__>))

#define BENCHMARK_MAIN()                                                                           \
  int main(int argc, char** argv) {                                                                \
    ::benchmark::Initialize(&argc, argv);                                                          \
    ::benchmark::RunSpecifiedBenchmarks();                                                         \
    ::benchmark::Shutdown();                                                                       \
    return 0;                                                                                      \
  }                                                                                                \
  int main(int, char**)
