#!/bin/sh
# Installs the Windows build into a fresh prefix, builds a host against that prefix alone and
# runs it under Wine with the installed DLL. With --strip the install is stripped, and both
# DLLs must come out smaller than built, the archive still on hollin.dll.
#   installed_kit_test.sh <build dir> <C++ compiler> <host source> <wine runner> [--strip]
set -eu
build=$1 cxx=$2 source=$3 wine_run=$4 strip=${5:-}

prefix=$(mktemp -d "$build/installed-kit.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" $strip >/dev/null
if [ "$strip" = --strip ]; then
  for dll in hollin.dll resource.dll; do
    installed=$(wc -c <"$prefix/bin/$dll") built=$(wc -c <"$build/bin/$dll")
    [ "$installed" -lt "$built" ] || { echo "$dll: $installed bytes installed, not stripped"; exit 1; }
    echo "$dll: $built bytes built, $installed installed"
  done
fi
for file in bin/hollin.dll bin/resource.dll bin/trace-host.exe lib/libhollin.dll.a \
            include/hollin/host.h include/hollin/version.h \
            lib/cmake/hollin/hollinConfig.cmake lib/cmake/hollin/hollinConfigVersion.cmake \
            share/hollin/examples/minimal_host/main.cpp share/hollin/README.md \
            share/hollin/docs/architecture.md share/hollin/docs/host-guide.md \
            share/hollin/docs/catalog.md; do
  [ -f "$prefix/$file" ] || { echo "the kit lacks $file"; exit 1; }
done

"$cxx" -std=c++17 -O1 -I"$prefix/include" "$source" "$prefix/lib/libhollin.dll.a" \
  -static -static-libgcc -static-libstdc++ -o "$prefix/bin/installed_host.exe"
"$wine_run" "$prefix/bin/installed_host.exe"
