#!/usr/bin/env bash
# The main job: builds the Windows binaries with mingw-w64.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
echo "== windows: configure and build"
cmake --preset windows
cmake --build --preset windows
echo "== built the Windows binaries in build/windows/bin:"
ls -1 build/windows/bin
echo "== the plug-in DLL and its demo host are not part of the tree yet"
