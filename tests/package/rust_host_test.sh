#!/bin/sh
# Builds examples/rust_host with rustc for x86_64-pc-windows-gnu, as its first comment says, places
# the build's hollin.dll and resource.dll beside it, runs it under Wine and compares what it
# printed.
#   rust_host_test.sh <rustc> <source> <build bin dir> <work dir> <wine runner> <expected output>
set -eu
rustc=$1 source=$2 bin=$3 work=$4 runner=$5 expected=$6

rm -rf "$work"
mkdir -p "$work"
"$rustc" --edition 2021 --target x86_64-pc-windows-gnu "$source" -o "$work/rust_host.exe"
cp "$bin/hollin.dll" "$bin/resource.dll" "$work/"
cd "$work"
"$runner" "$work/rust_host.exe" > output.txt
if ! cmp -s output.txt "$expected"; then
  printf 'rust_host printed:\n%s\ninstead of:\n%s\n' "$(cat output.txt)" "$(cat "$expected")"
  exit 1
fi
cat output.txt
