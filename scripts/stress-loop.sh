#!/usr/bin/env bash
# Runs the Windows build's stress tests again and again with two CPU-bound processes beside them,
# as a loaded machine runs them, and counts the runs that passed, failed and hung:
#   bash scripts/stress-loop.sh [RUNS] [CTEST_REGEX]     (defaults: 50, 'Stress')
# Needs a built build/win (NUVIK_BUILD for another build folder). A run that fails or hangs keeps
# its output in build/stress-loop/run-N.log; a hung run's output holds the stacks of its threads
# (the test program's watchdog prints them before it ends the run).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NUVIK_BUILD:-$root/build}
runs=${1:-50}
pattern=${2:-Stress}
logs="$build/stress-loop"
mkdir -p "$logs"

source "$root/scripts/wine-env.sh" "$build/win"
load=()
stop_all() {
  [ ${#load[@]} -gt 0 ] && kill "${load[@]}" 2>/dev/null
  wine_env_stop
}
trap stop_all EXIT
wine_env_start || { echo "the Wine environment did not start"; exit 1; }
for _ in 1 2; do
  sh -c 'while :; do :; done' &
  load+=($!)
done

passed=0; failed=0; hung=0
for i in $(seq "$runs"); do
  log="$logs/run-$i.log"
  (cd "$build/win" && ctest -R "$pattern" --output-on-failure --timeout 300) >"$log" 2>&1
  if grep -q "\*\*\*Timeout\|still runs after\|still going after" "$log"; then
    hung=$((hung + 1)); echo "run $i: hung (see $log)"
  elif grep -q "100% tests passed" "$log"; then
    passed=$((passed + 1)); rm -f "$log"
  else
    failed=$((failed + 1)); echo "run $i: failed (see $log)"
  fi
done
echo "stress loop '$pattern': $runs runs, $passed passed, $failed failed, $hung hung"
[ "$failed" -eq 0 ] && [ "$hung" -eq 0 ]
