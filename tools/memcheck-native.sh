#!/usr/bin/env bash
# Runs the native test suite under valgrind's memcheck, each test in its own valgrind process.
# It uses the native preset's build: valgrind cannot watch a program built with a sanitizer.
# Any memcheck error or leak fails the test that caused it.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/native
cmake --preset native >/dev/null
cmake --build --preset native

# The allocation-failure tests replace the global operator new and delete. Without
# nouserintercepts, valgrind would swap in its own functions for those calls that go through
# the symbols but not for the copies the compiler inlined, and report every such pair as
# mismatched; with it, the test allocators run as written and valgrind watches their malloc
# and free.
options=(
  --soname-synonyms=somalloc=nouserintercepts
  --leak-check=full
  --show-leak-kinds=definite,indirect,possible
  --errors-for-leak-kinds=definite,indirect,possible
  --error-exitcode=99
  --num-callers=30
)

# Left out, each for a limit of valgrind rather than of the code:
# - BufIfile.CopyThatCannotBeAllocated...: valgrind's operator new aborts the process where it
#   should throw std::bad_alloc for an impossible size.
# - DeliveryLoad.*: valgrind runs one thread at a time, so in the load's five seconds the
#   handler changes far fewer times than the test demands of a real load. ASan and TSan run it.
excluded='^BufIfile\.CopyThatCannotBeAllocatedThrowsTheAllocatorsException$|^DeliveryLoad\.'

cd "$build"
# -T memcheck looks for the dashboard configuration that include(CTest) would write, which this
# project does not use; the --overwrite settings stand in for it, so its warning is filtered.
ctest -T memcheck -E "$excluded" --output-on-failure \
  --overwrite MemoryCheckCommand="$(command -v valgrind)" \
  --overwrite MemoryCheckCommandOptions="${options[*]}" \
  2> >(grep -v 'DartConfiguration.tcl' >&2)
