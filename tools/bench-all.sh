#!/usr/bin/env bash
# Builds every benchmark in release mode (native and Windows), runs them all, natively and under
# Wine, and prints the table of the performance targets with their peers and ratios.
#
#   tools/bench-all.sh [results-folder]        (build/bench-results unless told)
#
# The folder receives native/<benchmark>.json and windows/<benchmark>.json (Google Benchmark's
# JSON form, the median of five repetitions per case), trace-profile.txt (perf's profile of one
# native trace), load.txt (the machine's load average before and after the runs, since other
# work on a shared machine slows every figure), table.md with the profile's summary, and
# threads.svg. Not part of the test run: it takes several minutes on a quiet machine.
# BENCH_BUILD_JOBS caps the build's jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

results="${1:-build/bench-results}"
jobs="${BENCH_BUILD_JOBS:-$(nproc)}"

tools/install-deps.sh

echo "== native: configure and build the benchmarks (Release)"
# A folder of its own, so that the test build of the native preset keeps its build type.
cmake --preset native -B build/bench-native -DCMAKE_BUILD_TYPE=Release -DHOLLIN_TESTS=OFF >/dev/null
cmake --build build/bench-native --target benchmarks -j "$jobs"
echo "== windows: configure and build the benchmarks (Release)"
cmake --preset windows >/dev/null
cmake --build build/windows --target benchmarks -j "$jobs"

stop_wine() {
  WINEPREFIX="$PWD/build/windows/wineprefix" cmake/wine-session.sh stop
}
trap stop_wine EXIT

rm -rf "$results/native" "$results/windows"
mkdir -p "$results/native" "$results/windows"
echo "before the runs: $(cut -d' ' -f1-3 /proc/loadavg)" >"$results/load.txt"
while read -r benchmark; do
  echo "== native: $(basename "$benchmark")"
  "$benchmark" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json </dev/null >"$results/native/$(basename "$benchmark").json"
done <build/bench-native/bench/benchmarks.txt
while read -r benchmark; do
  echo "== windows: $(basename "$benchmark")"
  build/windows/wine-run.sh "$benchmark" --benchmark_repetitions=5 --benchmark_format=json </dev/null \
    >"$results/windows/$(basename "$benchmark" .exe).json"
done <build/windows/bench/benchmarks.txt

echo "after the runs: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$results/load.txt"

echo "== native: profile of MessageTrace on one thread"
if perf record -o "$results/trace.perf" -F 4000 --call-graph dwarf,16384 -- \
  build/bench-native/bin/trace_bench --benchmark_filter='^BM_MessageTrace/real_time/threads:1$' \
  --benchmark_min_time=0.5 </dev/null >/dev/null 2>&1; then
  perf report -i "$results/trace.perf" --stdio --children -g none --percent-limit 0.3 \
    >"$results/trace-profile.txt" 2>/dev/null
  rm -f "$results/trace.perf"
else
  echo "perf cannot record on this machine: the report has no profile" >&2
fi

echo "== $(nproc) cores; medians of five repetitions"
tools/bench-report.py "$results"
