#!/usr/bin/env bash
# Builds the Windows package: a Release build in build/release, its programs stripped, packed with
# the built-in gauge's images, the sample gauges and configuration, the user documentation and
# the licence into build/dist/NuvikFlightSimX-<version>-win64.zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NUVIK_BUILD:-$root/build}
dist="$build/dist"
log="$build/package-build.log"

bash "$root/scripts/setup.sh"
mkdir -p "$build"
echo "== Release build (whole output: $log)"
cmake -S "$root" -B "$build/release" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DNUVIK_DIST_DIR="$dist" >"$log" 2>&1 || { tail -20 "$log"; exit 1; }
ninja -C "$build/release" nuvik_package 2>&1 | tee -a "$log" | bash "$root/scripts/test-output.sh" build "release build"
[ "${PIPESTATUS[0]}" -eq 0 ] || exit 1

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/release/CMakeCache.txt")
zip="$dist/NuvikFlightSimX-$version-win64.zip"
echo "== $zip"
python3 -m zipfile -l "$zip"
