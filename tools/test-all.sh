#!/usr/bin/env bash
# Checks the layering of every C++ folder and the format of every C and C++ file, then builds
# every preset and runs every test suite: native, native-asan, native-tsan, the Windows build
# under Wine, the fuzz targets replaying their seed corpora, and the native tests again under
# valgrind's memcheck.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
tools/check-layering.py
tools/check-format.sh
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"

stop_wine() {
  WINEPREFIX="$PWD/build/windows/wineprefix" cmake/wine-session.sh stop
}
trap stop_wine EXIT

for preset in native native-asan native-tsan windows fuzz; do
  echo "== $preset: configure, build, test"
  cmake --workflow --preset "$preset"
done
echo "== native tests under valgrind memcheck"
tools/memcheck-native.sh
echo "== all test suites passed"
