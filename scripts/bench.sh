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
  nuvik_bench_gauge_page nuvik_bench_cockpit nuvik_bench_profiles 2>&1 | tee -a "$log" | bash "$root/scripts/test-output.sh" build "benchmark build"
[ "${PIPESTATUS[0]}" -eq 0 ] || exit 1
echo "== benchmarks"
source "$root/scripts/wine-env.sh" "$build/win"
trap wine_env_stop EXIT
wine_env_start
out="$build/bench"
mkdir -p "$out"
counted=(nuvik_bench_panels nuvik_bench_text_pages nuvik_bench_gauge_page nuvik_bench_gauge_render)
for bench in nuvik_bench_radio "${counted[@]}" nuvik_bench_cockpit nuvik_bench_profiles; do
  (cd "$build/win" && wine "$bench.exe" </dev/null) | tee "$out/$bench.txt"
done

# The same paths again, fewer events each, with the server tracing every request: a server of
# its own per benchmark, so that the trace holds that run only.
echo "== requests to the Wine server per event (a second pass, under the server's trace)"
wineserver -k >/dev/null 2>&1 || true
tables=()
for bench in "${counted[@]}"; do
  wineserver -d1 -p 2>"$out/$bench.trace" >/dev/null
  (cd "$build/win" && NUVIK_BENCH_COUNT=1 wine "$bench.exe" </dev/null >"$out/$bench.counted.txt" 2>&1) \
    || echo "$bench: the counting pass failed (its output: $out/$bench.counted.txt)"
  wineserver -k >/dev/null 2>&1 || true
  tables+=("$out/$bench.txt" "$out/$bench.trace")
done
python3 "$root/scripts/count_requests.py" "${tables[@]}"
rm -f "$out"/*.trace
