#!/bin/sh
# Installs the Windows build into a fresh prefix and checks, with objdump, that the installed
# hollin.dll exports exactly the five entry points of the C++ contract and every function that
# the installed hollin/hollin.h declares, by name, and nothing else.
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
# The C header declares each of its functions on a line that opens with its result type.
c_functions=$(sed -n 's/^[a-z0-9_]* \(hollin_[a-z0-9_]*\)(.*/\1/p' "$prefix/include/hollin/hollin.h")
if [ -z "$c_functions" ]; then
  echo "no function found in the installed hollin/hollin.h"
  exit 1
fi
expected=$(printf '%s\n' FreeExtendedErrorText GetLongErrorText RegisterTraces SetEventHandler \
  UnregisterTraces $c_functions | sort)
count=$(printf '%s\n' "$expected" | wc -l)
if [ "$names" != "$expected" ]; then
  printf 'hollin.dll exports:\n%s\nexpected:\n%s\n' "$names" "$expected"
  exit 1
fi

# No export without a name either: the address table holds exactly these.
functions=$(printf '%s\n' "$dump" | sed -n '/^Export Address Table -- /,/^$/p' |
  grep -c 'RVA' || true)
if [ "$functions" -ne "$count" ]; then
  printf 'hollin.dll has %s entries in its export address table, expected %s\n' "$functions" "$count"
  exit 1
fi
echo "hollin.dll exports exactly: $(echo $names)"
