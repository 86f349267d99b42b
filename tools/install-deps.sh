#!/usr/bin/env bash
# Installs the Debian 12 packages that the builds, tests and benchmarks need, if any is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ python3 zip unzip
  # tools/check-format.sh
  clang-format git
  # the archive reader and append-archive natively (the Windows build has libz-mingw-w64-dev)
  zlib1g-dev
  # the time tests convert in a named zone (TZ=America/New_York)
  tzdata
  # native tests, sanitizers, fuzzing, benchmarks and their peers
  googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev valgrind
  libexpat1-dev libspdlog-dev libtinyxml2-dev libssl-dev uuid-dev
  # the plot and the profile of tools/bench-all.sh
  gnuplot-nox linux-perf
  # the Windows build and Wine to run it
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64
  # signing of the DLLs, and the test of signed copies with a throwaway certificate
  osslsigncode openssl
  # the Rust host of the C interface, built for x86_64-pc-windows-gnu
  rustc libstd-rust-dev-windows
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "== all required Debian packages are installed"
  exit 0
fi

echo "== missing Debian packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "error: installing packages needs root. Run as root, or first:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "== installing them with apt-get"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
