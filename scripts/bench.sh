#!/usr/bin/env bash
# Benchmarks of the Windows build under Wine (medians and spread, one line each).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NUVIK_BUILD:-$root/build}
bash "$root/scripts/setup.sh"
mkdir -p "$build"
log="$build/bench-build.log"
echo "== Windows build of the benchmarks (whole output: $log)"
cmake -S "$root" -B "$build/win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >"$log" 2>&1 \
  || { tail -20 "$log"; exit 1; }
ninja -C "$build/win" nuvik_bench_radio nuvik_bench_panels nuvik_bench_gauge_render nuvik_bench_text_pages \
  nuvik_bench_gauge_page 2>&1 | tee -a "$log" | bash "$root/scripts/test-output.sh" build "benchmark build"
[ "${PIPESTATUS[0]}" -eq 0 ] || exit 1
echo "== benchmarks"
source "$root/scripts/wine-env.sh" "$build/win"
trap wine_env_stop EXIT
wine_env_start
(cd "$build/win" && wine nuvik_bench_radio.exe </dev/null && wine nuvik_bench_panels.exe </dev/null && wine nuvik_bench_gauge_render.exe </dev/null && wine nuvik_bench_text_pages.exe </dev/null && wine nuvik_bench_gauge_page.exe </dev/null)
