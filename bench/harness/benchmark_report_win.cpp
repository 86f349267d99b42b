// Windows: the harness's console and JSON reports of a measured case.

#include "benchmark_report_win.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

namespace benchmark::internal {
namespace {

// By TimeUnit.
const char* const kUnitNames[] = {"ns", "us", "ms", "s"};
// Nanoseconds in one of each unit. TimeUnit's values index both tables, so they must keep the
// enum's order: kMicrosecond is 1 and picks "us" and 1e3.
const double kUnitScales[] = {1, 1e3, 1e6, 1e9};

// Keeps about three significant digits by dropping decimals as the value grows: 1234 ns in
// microseconds is 1.234 and prints "1.23 us", 45600 ns prints "45.6 us".
std::string FormatTime(double nanoseconds, TimeUnit unit) {
  const double value = nanoseconds / kUnitScales[unit];
  char text[32];
  std::snprintf(text, sizeof text, "%.*f %s",
                value < 10    ? 2
                : value < 100 ? 1
                              : 0,
                value, kUnitNames[unit]);
  return text;
}

std::string FormatRate(double perSecond, const char* what) {
  static const char* const kPrefixes[] = {"", "k", "M", "G", "T"};
  int prefix = 0;
  // 2500000 is divided twice and prints as 2.5M. The bound on `prefix` keeps the index inside the
  // table, so rates past T just get larger numbers.
  while (perSecond >= 1000 && prefix < 4) {
    perSecond /= 1000;
    ++prefix;
  }
  char text[48];
  std::snprintf(text, sizeof text, " %s=%.4g%s/s", what, perSecond, kPrefixes[prefix]);
  return text;
}

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // Room for the backslash, the u, four hex digits and the terminator. The unsigned cast in
      // the test keeps bytes from 0x80 up, negative where char is signed, out of this branch; they
      // pass through unchanged.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

// The count already covers all threads: 4 threads of 1000 iterations in 1 ms give 1e6 / 4000 = 250
// ns.
double NsPerIteration(const RunResult& run) {
  return run.seconds * 1e9 / static_cast<double>(run.iterations);
}

}  // namespace

// Leaves the "benchmarks" list open; RunSpecifiedBenchmarks writes the entries and the closing
// brackets.
void PrintJsonContext(const char* executable) {
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", std::localtime(&now));
  std::printf("{\n  \"context\": {\"date\": %s, \"executable\": %s, \"num_cpus\": %u, "
              "\"library_build_type\": \"hollin harness\"},\n  \"benchmarks\": [\n",
              JsonString(date).c_str(), JsonString(executable).c_str(),
              std::thread::hardware_concurrency());
}

void PrintLine(const ReportedCase& c, const Summary& summary, std::size_t nameWidth) {
  const RunResult& median = summary.median;
  const TimeUnit unit = c.unit;
  std::string line = c.name + "_median";
  // Pads with spaces, but would cut a longer name, so `nameWidth` must cover the name and its
  // "_median" suffix.
  line.resize(nameWidth, ' ');
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, "%12s  (%10s .. %10s) %12lld",
                FormatTime(NsPerIteration(median), unit).c_str(),
                FormatTime(NsPerIteration(summary.fastest), unit).c_str(),
                FormatTime(NsPerIteration(summary.slowest), unit).c_str(),
                static_cast<long long>(median.iterations));
  line += numbers;
  // A count of zero means the benchmark set none, and its rate is left out.
  if (median.bytes > 0) line += FormatRate(median.bytes / median.seconds, "bytes_per_second");
  if (median.items > 0) line += FormatRate(median.items / median.seconds, "items_per_second");
  if (!median.label.empty()) line += " " + median.label;
  std::printf("%s\n", line.c_str());
  // Shows each result as soon as its case is done, even when stdout is a pipe or a file.
  std::fflush(stdout);
}

// One entry in Google Benchmark's JSON form of a median aggregate (its fields that the
// harness measures: wall-clock time only, so no cpu_time).
std::string JsonEntry(const ReportedCase& c, const Summary& summary) {
  const RunResult& median = summary.median;
  const TimeUnit unit = c.unit;
  char numbers[160];
  // %.17g keeps a double's full precision, so a reader of the JSON gets back the same value.
  std::snprintf(numbers, sizeof numbers,
                "\"repetitions\": %d, \"threads\": %d, \"aggregate_name\": \"median\", "
                "\"iterations\": %lld, \"real_time\": %.17g, \"time_unit\": \"%s\"",
                summary.repetitions, c.threads, static_cast<long long>(median.iterations),
                NsPerIteration(median) / kUnitScales[unit], kUnitNames[unit]);
  std::string entry = "    {\"name\": " + JsonString(c.name + "_median") +
                      ", \"run_name\": " + JsonString(c.name) + ", \"run_type\": \"aggregate\", " +
                      numbers;
  // Appends straight to `entry`, so each field brings its own leading comma and the order of the
  // calls is the order of the fields.
  const auto rate = [&](const char* name, std::int64_t count) {
    if (count <= 0) return;
    char text[64];
    std::snprintf(text, sizeof text, ", \"%s\": %.17g", name, count / median.seconds);
    entry += text;
  };
  rate("bytes_per_second", median.bytes);
  rate("items_per_second", median.items);
  if (!median.label.empty()) entry += ", \"label\": " + JsonString(median.label);
  return entry + "}";
}

}  // namespace benchmark::internal
