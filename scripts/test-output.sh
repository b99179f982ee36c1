#!/usr/bin/env bash
# Turns the build's and the tests' output into what a person waiting for scripts/test.sh needs:
# a progress line at every tenth of the way with the time taken so far, and every failure with
# what it printed. Everything else stays in the log files test.sh keeps.
#   ninja ... | test-output.sh build LABEL
#   ctest ... | test-output.sh tests LABEL
set -uo pipefail

mode=${1:?build or tests}
label=${2:?label}

elapsed() { printf '%dm%02ds' $((SECONDS / 60)) $((SECONDS % 60)); }

# ninja's status lines start "[done/total]"; a failed step starts "FAILED:" and what the compiler
# said follows until the next status line.
build_progress() {
  local tenth=-1 showing=0 shown=0 line
  while IFS= read -r line; do
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      showing=0
      local finished=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
      if ((finished * 10 / total > tenth)); then
        tenth=$((finished * 10 / total))
        echo "  $label: $((finished * 100 / total))% ($finished/$total steps, $(elapsed))"
      fi
    elif [[ $line == FAILED:* ]]; then
      showing=1 shown=0
      echo "  $label: $line"
    elif [[ $line == "ninja: build stopped"* ]]; then
      echo "  $label: $line"
    elif ((showing)) && ((shown++ < 60)); then
      echo "  | $line"
    fi
  done
}

# ctest's result lines: "  3/540 Test  #17: NAME ....   Passed    0.01 sec", or "***Failed",
# "***Timeout", "***Exception: ...", "***Not Run"; with --output-on-failure what a failed test
# printed follows its line. The status is read where it stands, after the name: a test whose
# name holds "Failed" is not a failure.
test_results() {
  local tenth=-1 showing=0 shown=0 failed=0 run=0 line
  # A parameterised test's name goes on with "  # GetParam() = ...": the status is the last
  # field before the time, after the dots or blanks that end the name.
  local result='^ *([0-9]+)/([0-9]+) +Test +#[0-9]+: +([^ ]+) .*[ .](Passed|Skipped.*[^ ]|Not Run.*[^ ]|\*\*\*.*[^ ]) +[0-9.]+ sec$'
  # GoogleTest's frame around a test's own lines says nothing about the failure.
  local boilerplate='^(Running main\(\)|Note: Google Test filter|\[(==========|----------|  PASSED  |       OK )\])'
  while IFS= read -r line; do
    if [[ $line =~ $result ]]; then
      local finished=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]} name=${BASH_REMATCH[3]} status=${BASH_REMATCH[4]}
      status=${status#\*\*\*}
      run=$finished showing=0
      local failure=0
      [[ $status != Passed && $status != Skipped* ]] && failure=1 failed=$((failed + 1))
      if ((finished * 10 / total > tenth)); then
        tenth=$((finished * 10 / total))
        echo "  $label: $finished/$total run, $failed failed ($(elapsed))"
      fi
      if ((failure)); then
        showing=1 shown=0
        echo "  FAILED $name ($status)"
      fi
    elif [[ $line =~ ^\ *Start\ +[0-9]+: || $line =~ ^[0-9]+%\ tests\ passed || $line == "The following tests"* ]]; then
      showing=0
    elif ((showing)) && [[ -n $line && ! $line =~ $boilerplate ]] && ((shown++ < 60)); then
      echo "    | $line"
    fi
  done
  echo "  $label: $run run, $failed failed ($(elapsed))"
}

case $mode in
  build) build_progress ;;
  tests) test_results ;;
  *) echo "test-output.sh: unknown mode $mode" >&2; exit 2 ;;
esac
