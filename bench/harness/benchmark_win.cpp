// Windows: the harness's registration of the cases and their timed runs.

#include "benchmark/benchmark.h"

#include "benchmark_report_win.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <regex>
#include <thread>

namespace benchmark {
namespace internal {
namespace {

// The steady clock never goes back, so setting the system time during a run cannot distort a span.
std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Defaults that Initialize overwrites from the command line. A benchmark's own Repetitions or
// MinTime takes precedence over the values here. The filter "." matches every name that is not
// empty.
struct Options {
  std::string filter = ".";
  int repetitions = 5;
  double minTimeSeconds = 0.2;
  bool listOnly = false;
  bool json = false;  // --benchmark_format=json
  std::string executable;
};

Options& TheOptions() {
  static Options options;
  return options;
}

// Owns every registered benchmark. BENCHMARK registers from static initializers, whose order
// across source files is not fixed, so the vector is built on first use rather than as a global.
std::vector<std::unique_ptr<Benchmark>>& Registry() {
  static std::vector<std::unique_ptr<Benchmark>> registry;
  return registry;
}

}  // namespace

// Lets the threads of one run start their clocks together and finish before anyone reads them.
struct ThreadGroup {
  explicit ThreadGroup(int threads) : threads(threads) {}

  // A reusable barrier: the last thread to arrive resets the count, starts a new generation and
  // wakes the rest. The others wait for the generation to change, not for the count, which is
  // already back at zero and may be counting the next round. Each thread passes once in begin()
  // and once in FinishRunning(), so every thread of a case must run its loop exactly once, or the
  // others wait forever.
  void ArriveAndWait() {
    std::unique_lock<std::mutex> hold(mutex);
    const int myGeneration = generation;
    if (++arrived == threads) {
      arrived = 0;
      ++generation;
      allArrived.notify_all();
      return;
    }
    allArrived.wait(hold, [&] { return generation != myGeneration; });
  }

  const int threads;
  std::mutex mutex;
  std::condition_variable allArrived;
  int arrived = 0;
  int generation = 0;
};

}  // namespace internal

State::State(std::vector<std::int64_t> args, IterationCount iterations, int threads,
             int threadIndex, internal::ThreadGroup& group)
    : args_(std::move(args)),
      iterations_(iterations),
      threads_(threads),
      threadIndex_(threadIndex),
      group_(group) {}

// The clock is read after the barrier, so thread start-up and the benchmark's set-up before its
// loop are not timed.
State::Iterator State::begin() {
  group_.ArriveAndWait();
  startNs_ = internal::NowNs();
  return Iterator(iterations_, this);
}

// Reached from the iterator's comparison when no iterations remain. The time is taken before the
// barrier, so waiting for slower threads is not counted; the barrier then holds back code after
// the loop while other threads are still being timed.
void State::FinishRunning() {
  elapsedNs_ = internal::NowNs() - startNs_ - pausedNs_;
  group_.ArriveAndWait();
}

void State::PauseTiming() { pausedAtNs_ = internal::NowNs(); }
// Pauses add up: a 10 ms loop with two pauses of 2 ms reports 6 ms. A pause still open when the
// loop ends is not subtracted.
void State::ResumeTiming() { pausedNs_ += internal::NowNs() - pausedAtNs_; }

namespace internal {

Benchmark::Benchmark(std::string name, Function function)
    : name_(std::move(name)), function_(function) {}

// Each call adds a case of its own: Arg(48)->Arg(1536) makes two cases, while Args({48, 1536})
// makes one with two arguments.
Benchmark* Benchmark::Arg(std::int64_t value) { return Args({value}); }
Benchmark* Benchmark::Args(const std::vector<std::int64_t>& values) {
  argSets_.push_back(values);
  return this;
}
Benchmark* Benchmark::Range(std::int64_t low, std::int64_t high) {
  Arg(low);
  // The powers start from 1, not from `low`: Range(10, 1000) with multiplier 8 gives 10, 64, 512
  // and 1000.
  for (std::int64_t value = 1; value < high; value *= rangeMultiplier_) {
    if (value > low) Arg(value);
  }
  if (high != low) Arg(high);
  return this;
}
// Range reads the multiplier when it is called, so this must come before it in the chain. It must
// be at least 2, or the loop there does not advance.
Benchmark* Benchmark::RangeMultiplier(int multiplier) {
  rangeMultiplier_ = multiplier;
  return this;
}
Benchmark* Benchmark::DenseRange(std::int64_t start, std::int64_t limit, int step) {
  // The limit is included only if a step lands on it: 0 to 10 by 4 gives 0, 4 and 8. The step must
  // be positive.
  for (std::int64_t value = start; value <= limit; value += step) Arg(value);
  return this;
}
Benchmark* Benchmark::Threads(int count) {
  threadCounts_.push_back(count);
  return this;
}
Benchmark* Benchmark::ThreadRange(int low, int high) {
  // ThreadRange(1, 6) gives 1, 2, 4 and 6. `low` must be at least 1, since doubling 0 never
  // reaches `high`.
  for (int count = low; count < high; count *= 2) Threads(count);
  return Threads(high);
}
Benchmark* Benchmark::UseRealTime() {
  realTimeNamed_ = true;  // the harness measures wall-clock time in any case
  return this;
}
Benchmark* Benchmark::Unit(TimeUnit unit) {
  unit_ = unit;
  return this;
}
Benchmark* Benchmark::MinTime(double seconds) {
  minTimeSeconds_ = seconds;
  return this;
}
// A fixed count for each thread, which skips calibration and with it the minimum time.
Benchmark* Benchmark::Iterations(IterationCount count) {
  iterations_ = count;
  return this;
}
Benchmark* Benchmark::Repetitions(int count) {
  repetitions_ = count;
  return this;
}

Benchmark* RegisterBenchmarkInternal(Benchmark* benchmark) {
  // The registry takes ownership. The returned pointer stays valid for the chained calls because
  // growing the vector moves the owning pointers, not the benchmarks.
  Registry().emplace_back(benchmark);
  return benchmark;
}

class Runner {
 public:
  struct Case {
    const Benchmark* benchmark;
    std::vector<std::int64_t> args;
    int threads;
    std::string name;
  };

  static std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const auto& benchmark : Registry()) {
      std::vector<std::vector<std::int64_t>> argSets = benchmark->argSets_;
      // One empty argument set, so that a benchmark without arguments still makes one case.
      if (argSets.empty()) argSets.emplace_back();
      std::vector<int> threadCounts = benchmark->threadCounts_;
      // Noted before the default count is added, so only benchmarks that asked for threads get the
      // suffix, as in "HeapBlocks/real_time/threads:4".
      const bool namedThreads = !threadCounts.empty();
      if (threadCounts.empty()) threadCounts.push_back(1);
      for (const auto& args : argSets) {
        for (int threads : threadCounts) {
          std::string name = benchmark->name_;
          for (std::int64_t arg : args) name += "/" + std::to_string(arg);
          if (benchmark->realTimeNamed_) name += "/real_time";
          if (namedThreads) name += "/threads:" + std::to_string(threads);
          cases.push_back(Case{benchmark.get(), args, threads, name});
        }
      }
    }
    return cases;
  }

  static RunResult RunOnce(const Case& c, IterationCount iterations) {
    // Declared before the states, which hold a reference to it, so it outlives them.
    ThreadGroup group(c.threads);
    std::vector<std::unique_ptr<State>> states;
    for (int index = 0; index < c.threads; ++index) {
      states.emplace_back(new State(c.args, iterations, c.threads, index, group));
    }
    // A case of one thread runs on the calling thread, and its barrier lets it through at once.
    if (c.threads == 1) {
      c.benchmark->function_(*states[0]);
    } else {
      std::vector<std::thread> workers;
      for (auto& state : states) {
        workers.emplace_back([&c, &state] { c.benchmark->function_(*state); });
      }
      // After the joins, the states' plain fields can be read without a lock.
      for (auto& worker : workers) worker.join();
    }
    RunResult result;
    result.iterations = iterations * c.threads;
    for (const auto& state : states) {
      // The run lasts as long as its slowest thread, while items and bytes are summed over all of
      // them. If several threads set a label, the last one by index is kept.
      result.seconds = std::max(result.seconds, state->elapsedNs_ / 1e9);
      result.items += state->items_;
      result.bytes += state->bytes_;
      if (!state->label_.empty()) result.label = state->label_;
    }
    return result;
  }

  // Grows the iteration count until one run lasts the minimum time, as Google Benchmark does.
  static IterationCount CalibratedIterations(const Case& c) {
    if (c.benchmark->iterations_ > 0) return c.benchmark->iterations_;
    const double minTime = c.benchmark->minTimeSeconds_ > 0 ? c.benchmark->minTimeSeconds_
                                                            : TheOptions().minTimeSeconds;
    IterationCount iterations = 1;
    for (;;) {
      const RunResult run = RunOnce(c, iterations);
      // The cap of 2^40 iterations ends the search for loops whose timed span never reaches the
      // minimum.
      if (run.seconds >= minTime || iterations >= IterationCount{1} << 40) return iterations;
      // Aims 40% past the minimum but grows at most tenfold, since very short runs predict poorly.
      // With a minimum of 0.2 s, 1000 iterations in 0.1 s give a factor of 2.8 and 2800 next.
      const double factor = run.seconds > 0 ? std::min(10.0, 1.4 * minTime / run.seconds) : 10.0;
      // Forces growth where truncation would stall it: 1 * 1.4 truncates to 1, so 2 is tried.
      iterations = std::max(iterations + 1, static_cast<IterationCount>(iterations * factor));
    }
  }

  static ReportedCase Reported(const Case& c) {
    // Holds a reference to the case's name, so the case must outlive the result.
    return ReportedCase{c.name, c.threads, c.benchmark->unit_};
  }

  static Summary Run(const Case& c) {
    const int repetitions =
        c.benchmark->repetitions_ > 0 ? c.benchmark->repetitions_ : TheOptions().repetitions;
    const IterationCount iterations = CalibratedIterations(c);
    std::vector<RunResult> runs;
    for (int repetition = 0; repetition < repetitions; ++repetition) {
      runs.push_back(RunOnce(c, iterations));
    }
    // All the runs have the same iteration count, so ordering by seconds also orders them by time
    // per iteration.
    std::sort(runs.begin(), runs.end(),
              [](const RunResult& a, const RunResult& b) { return a.seconds < b.seconds; });
    // The median is one whole run, so its rates and label belong together. An even number of runs
    // takes the upper middle one: index 2 of 4.
    return Summary{runs[runs.size() / 2], runs.front(), runs.back(), repetitions};
  }
};

}  // namespace internal

internal::Benchmark* RegisterBenchmark(const char* name, internal::Function function) {
  return internal::RegisterBenchmarkInternal(new internal::Benchmark(name, function));
}

void Initialize(int* argc, char** argv) {
  internal::Options& options = internal::TheOptions();
  options.executable = argv[0];
  int kept = 1;
  for (int index = 1; index < *argc; ++index) {
    const char* arg = argv[index];
    // Returns the text after the flag's prefix, or null if the argument is another flag. An empty
    // value is not null and still counts as a match.
    const auto value = [arg](const char* flag) -> const char* {
      const std::size_t length = std::strlen(flag);
      return std::strncmp(arg, flag, length) == 0 ? arg + length : nullptr;
    };
    if (const char* filter = value("--benchmark_filter=")) {
      options.filter = filter;
    } else if (const char* count = value("--benchmark_repetitions=")) {
      // atoi gives 0 for text that is not a number, which becomes 1, so Run always has a run to
      // report.
      options.repetitions = std::max(1, std::atoi(count));
    } else if (const char* seconds = value("--benchmark_min_time=")) {
      options.minTimeSeconds = std::atof(seconds);  // "0.5" and "0.5s" alike
    } else if (std::strcmp(arg, "--benchmark_list_tests") == 0 ||
               std::strcmp(arg, "--benchmark_list_tests=true") == 0) {
      options.listOnly = true;
    } else if (const char* format = value("--benchmark_format=")) {
      if (std::strcmp(format, "json") != 0 && std::strcmp(format, "console") != 0) {
        std::fprintf(stderr, "unknown format %s: console or json\n", format);
        std::exit(2);
      }
      options.json = std::strcmp(format, "json") == 0;
    } else if (std::strncmp(arg, "--benchmark_", 12) == 0) {
      // Tested after the known flags, so only a misspelt or unsupported one ends the program here.
      std::fprintf(stderr,
                   "unknown flag %s\nflags: --benchmark_filter=<regex> "
                   "--benchmark_repetitions=<n> --benchmark_min_time=<seconds> "
                   "--benchmark_list_tests --benchmark_format=<console|json>\n",
                   arg);
      std::exit(2);
    } else {
      // Other arguments move down in place for the caller. `kept` never passes `index`, so none is
      // overwritten before it is read.
      argv[kept++] = argv[index];
    }
  }
  *argc = kept;
}

std::size_t RunSpecifiedBenchmarks() {
  const internal::Options& options = internal::TheOptions();
  const std::regex filter(options.filter);
  std::vector<internal::Runner::Case> selected;
  for (auto& c : internal::Runner::Cases()) {
    // Searches within the name, so "Base64" selects every case containing it; anchors are needed
    // for an exact match.
    if (std::regex_search(c.name, filter)) selected.push_back(std::move(c));
  }
  if (options.listOnly) {
    for (const auto& c : selected) std::printf("%s\n", c.name.c_str());
    return selected.size();
  }
  if (options.json) {
    internal::PrintJsonContext(options.executable.c_str());
    // Empty before the first entry, so commas fall only between entries.
    const char* separator = "";
    for (const auto& c : selected) {
      const std::string entry =
          internal::JsonEntry(internal::Runner::Reported(c), internal::Runner::Run(c));
      std::printf("%s%s", separator, entry.c_str());
      separator = ",\n";
    }
    std::printf("\n  ]\n}\n");
    return selected.size();
  }
  std::printf("%u hardware threads; %d repetitions of at least %g s each: median (fastest .. "
              "slowest) time per iteration, iterations, median rates\n",
              std::thread::hardware_concurrency(), options.repetitions, options.minTimeSeconds);
  std::size_t nameWidth = 0;
  // Seven characters for "_median" and two for the gap before the numbers.
  for (const auto& c : selected) nameWidth = std::max(nameWidth, c.name.size() + 9);
  for (const auto& c : selected) {
    // The case is measured while the arguments are evaluated, so each line appears before the next
    // case starts.
    internal::PrintLine(internal::Runner::Reported(c), internal::Runner::Run(c), nameWidth);
  }
  return selected.size();
}

void Shutdown() {}

}  // namespace benchmark
