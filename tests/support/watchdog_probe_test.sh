#!/bin/sh
#   watchdog_probe_test.sh PATH/TO/wine-run.sh PATH/TO/nuvik_watchdog_probe.exe
# A test program stuck on a lock that a killed thread held ends with exit code 3 within its
# watchdog's bound, saying why; where the dump can run, with its threads' stacks.
runner=${1:?runner}
probe=${2:?probe}
fault=""
for kind in lock heap; do
  output=$(NUVIK_TEST_PROCESS_BOUND_S=3 NUVIK_WINE_RUN_BOUND_S=60 sh "$runner" "$probe" "$kind" 2>&1)
  rc=$?
  [ "$rc" -eq 3 ] || fault="$fault; $kind: exit code $rc, not 3"
  case "$output" in *"still runs after 3 s: a deadlock or a hang"*) ;; *) fault="$fault; $kind: no reason given" ;; esac
  if [ "$kind" = lock ]; then
    case "$output" in *"thread "*"nuvik_watchdog_probe.exe+0x"*) ;; *) fault="$fault; lock: no stack of ours" ;; esac
  fi
  last_output=$output
done
if [ -n "$fault" ]; then
  printf '%s\nthe last run printed:\n%s\n' "${fault#; }" "$last_output"
  exit 1
fi
echo "a stuck program ends with its reason and its threads' stacks"
