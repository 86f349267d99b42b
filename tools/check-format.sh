#!/usr/bin/env bash
# Fails, listing them, on the tracked C and C++ files that clang-format (.clang-format) would
# change. With --fix it formats those files in place instead.
#
# usage: tools/check-format.sh [--fix]
# CLANG_FORMAT names the formatter (default: clang-format, Debian 12's is version 14).
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
case "${1:-}" in
  "") ;;
  --fix) fix=1 ;;
  *) echo "usage: tools/check-format.sh [--fix]" >&2; exit 2 ;;
esac

formatter="${CLANG_FORMAT:-clang-format}"
if ! command -v "$formatter" >/dev/null 2>&1; then
  echo "== $formatter is missing: tools/install-deps.sh installs it"
  if ! tools/install-deps.sh || ! command -v "$formatter" >/dev/null 2>&1; then
    echo "== format check SKIPPED: $formatter is missing and tools/install-deps.sh could not" \
         "install it; no file was checked"
    exit 0
  fi
fi

mapfile -t files < <(git ls-files -- '*.h' '*.cpp' '*.c' '*.inc')
echo "== format: $("$formatter" --version | sed 's/^.*clang-format/clang-format/')" \
     "over ${#files[@]} tracked C/C++ files"

unformatted=()
for file in "${files[@]}"; do
  if ! "$formatter" --style=file "$file" | cmp -s - "$file"; then
    unformatted+=("$file")
  fi
done

if [ ${#unformatted[@]} -eq 0 ]; then
  echo "== every file is formatted"
  exit 0
fi
if [ "$fix" -eq 1 ]; then
  "$formatter" --style=file -i "${unformatted[@]}"
  printf '   formatted %s\n' "${unformatted[@]}"
  echo "== formatted ${#unformatted[@]} files"
  exit 0
fi
printf '   %s\n' "${unformatted[@]}"
echo "error: ${#unformatted[@]} files are not formatted; tools/check-format.sh --fix formats them" >&2
exit 1
