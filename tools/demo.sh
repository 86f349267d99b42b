#!/usr/bin/env bash
# The main job: builds hollin.dll and its demo host with mingw-w64 and runs the host under Wine.
# The host loads the DLL, queues a few traces before it installs a handler, then prints every
# event, including those traced from two threads. Extra arguments go to trace-host (--json).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
echo "== windows: configure, build the plug-in, its resource library and the demo host"
cmake --preset windows
# Only what the demo runs (and what those need); tools/test-all.sh builds the tests.
cmake --build --preset windows --target hollin resource trace-host

stop_wine() {
  WINEPREFIX="$PWD/build/windows/wineprefix" cmake/wine-session.sh stop
}
trap stop_wine EXIT

echo "== running trace-host.exe under Wine (the first run makes the Wine prefix, about 10 s)"
build/windows/wine-run.sh build/windows/bin/trace-host.exe "$@"
