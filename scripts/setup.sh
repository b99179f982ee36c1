#!/usr/bin/env bash
# Installs, by package name, everything the two builds and the tests need.
# Idempotent: when every package is already present it changes nothing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev   # native build, sanitizers, libFuzzer
  googletest libbenchmark-dev                       # GoogleTest sources, Google Benchmark
  g++-mingw-w64-x86-64-posix                        # Windows cross build
  wine wine64                                       # runs the Windows build and its tests
  xvfb xauth                                        # X display for message boxes
  gcab cabextract                                   # cabinets for the cabinet tests
  python3                                           # draws the built-in gauge's images
  libxml2-dev                                       # stand-in XML parser of the exe.xml fuzz target
  chromium                                          # renders the cockpit report for its browser check
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
