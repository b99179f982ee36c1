#!/usr/bin/env bash
# Builds both builds and runs every test: the pure core natively under the sanitizers, and the
# Windows build under Wine (own prefix in the build tree, own X display, one wineserver kept
# alive for the run). Prints a progress line at every tenth of each build and test run, every
# failure with what it printed, and ends with one line "N passed, N failed"; exits non-zero when
# a test failed. The whole output of each step is kept in build/*.log.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NUVIK_BUILD:-$root/build}
jobs=$(nproc)
show="$root/scripts/test-output.sh"
mkdir -p "$build"

bash "$root/scripts/setup.sh" || { echo "setup failed"; echo "0 passed, 1 failed"; exit 1; }

fail_build() { echo "build failed: $1 (whole output: $2)"; echo "0 passed, 1 failed"; exit 1; }

build_tree() {  # label, build folder, cmake arguments...
  local label=$1 dir=$2 log="$build/$1-build.log"
  shift 2
  echo "== $label build"
  cmake -S "$root" -B "$dir" -G Ninja "$@" >"$log" 2>&1 || { tail -20 "$log"; fail_build "$label" "$log"; }
  ninja -C "$dir" 2>&1 | tee -a "$log" | bash "$show" build "$label build"
  [ "${PIPESTATUS[0]}" -eq 0 ] || fail_build "$label" "$log"
}

build_tree native "$build/native" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
build_tree windows "$build/win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"

source "$root/scripts/wine-env.sh" "$build/win"
trap wine_env_stop EXIT
wine_env_start || fail_build "wine prefix" "the lines above"

results=()
run_ctest() {  # label, build folder
  local log="$build/$1-tests.log"
  echo "== $1 tests"
  (cd "$2" && ctest -j"$jobs" --output-on-failure --timeout 300) 2>&1 | tee "$log" | bash "$show" tests "$1 tests"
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
