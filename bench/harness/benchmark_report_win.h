#pragma once
// Windows: the harness's reports of a measured case: a console line or an entry in Google
// Benchmark's JSON form, each of the median of the repetitions (defined in
// benchmark_report_win.cpp).

#include <cstdint>
#include <string>

#include "benchmark/benchmark.h"

namespace benchmark::internal {

// As in Google Benchmark, a run of several threads counts the iterations of all of them, so the
// time per iteration is the wall-clock time over that total and its inverse is the rate.
struct RunResult {
  IterationCount iterations = 0;  // over all threads
  double seconds = 0;             // the slowest thread's timed span
  std::int64_t items = 0;
  std::int64_t bytes = 0;
  std::string label;
};

// The median of the repetitions, with the fastest and the slowest beside it.
struct Summary {
  RunResult median;
  RunResult fastest;
  RunResult slowest;
  int repetitions;
};

// What a report names: the case's full name, its thread count and the unit of its times.
struct ReportedCase {
  const std::string& name;
  int threads;
  TimeUnit unit;
};

// The JSON document's head: what Google Benchmark's context says that the harness knows.
void PrintJsonContext(const char* executable);
// One entry of the JSON document's list, without a separator.
std::string JsonEntry(const ReportedCase& c, const Summary& summary);
// One console line, the name padded to `nameWidth`.
void PrintLine(const ReportedCase& c, const Summary& summary, std::size_t nameWidth);

}  // namespace benchmark::internal
