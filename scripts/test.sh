#!/usr/bin/env bash
# Builds both builds and runs every test: the pure core natively under the sanitizers, and the
# Windows build under Wine (own prefix in the build tree, own X display, one wineserver kept
# alive for the run). Ends with one line "N passed, N failed"; exits non-zero when a test failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NUVIK_BUILD:-$root/build}
jobs=$(nproc)

bash "$root/scripts/setup.sh" || { echo "setup failed"; echo "0 passed, 1 failed"; exit 1; }

fail_build() { echo "build failed: $1"; echo "0 passed, 1 failed"; exit 1; }

echo "== native build (pure core, AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S "$root" -B "$build/native" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null \
  || fail_build native
ninja -C "$build/native" >"$build/native-build.log" 2>&1 || { tail -40 "$build/native-build.log"; fail_build native; }

echo "== Windows build (MinGW-w64)"
cmake -S "$root" -B "$build/win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null \
  || fail_build windows
ninja -C "$build/win" >"$build/win-build.log" 2>&1 || { tail -40 "$build/win-build.log"; fail_build windows; }

source "$root/scripts/wine-env.sh" "$build/win"
trap wine_env_stop EXIT
wine_env_start || fail_build "wine prefix"

results=()
run_ctest() {  # name, build folder
  local log="$build/$1-tests.log"
  echo "== $1 tests"
  (cd "$2" && ctest -j"$jobs" --output-on-failure --timeout 300) >"$log" 2>&1
  grep -E "tests passed|Failed|\*\*\*" "$log" | grep -v "^\s*Start" | tail -30
  # What each failed test printed, so a failure far away can be read from this output alone.
  awk '/\*\*\*(Failed|Exception|Timeout)/ { show = 1; n = 0 }
       /^ *Start +[0-9]+:|^ *[0-9]+\/[0-9]+ Test +#/ && !/\*\*\*/ { show = 0 }
       show && n++ < 60 { print "  | " $0 }' "$log" | head -400
  results+=("$log")
}
run_ctest native "$build/native"
run_ctest windows "$build/win"

passed=0; failed=0
for log in "${results[@]}"; do
  line=$(grep -E "^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+" "$log" | tail -1)
  if [ -z "$line" ]; then failed=$((failed + 1)); continue; fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")
  passed=$((passed + total - bad)); failed=$((failed + bad))
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
