#!/bin/sh
# Installs the Windows build into a fresh prefix and checks, with objdump, that the installed
# hollin.dll exports exactly the library's five entry points by name and nothing else.
#   installed_exports_test.sh <build dir> <objdump>
set -eu
build=$1 objdump=$2

prefix=$(mktemp -d "$build/installed-exports.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
dump=$("$objdump" -p "$prefix/bin/hollin.dll")

# The names of the export name table, one per line, sorted.
names=$(printf '%s\n' "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort)
expected=$(printf '%s\n' FreeExtendedErrorText GetLongErrorText RegisterTraces SetEventHandler \
  UnregisterTraces)
if [ "$names" != "$expected" ]; then
  printf 'hollin.dll exports:\n%s\nexpected:\n%s\n' "$names" "$expected"
  exit 1
fi

# No export without a name either: the address table holds exactly the five.
functions=$(printf '%s\n' "$dump" | sed -n '/^Export Address Table -- /,/^$/p' |
  grep -c 'RVA' || true)
if [ "$functions" -ne 5 ]; then
  printf 'hollin.dll has %s entries in its export address table, expected 5\n' "$functions"
  exit 1
fi
echo "hollin.dll exports exactly: $(echo $names)"
