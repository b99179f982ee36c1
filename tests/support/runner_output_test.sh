#!/bin/sh
#   runner_output_test.sh PATH/TO/wine-run.sh
#   runner_output_test.sh --filter PATH/TO/test-output.sh
#
# With --filter: the filter scripts/test.sh reads ctest's output through shows a failed test with
# what it printed, and only failed tests, whatever their names hold.
if [ "$1" = "--filter" ]; then
  filter=${2:?filter}
  output=$(bash "$filter" tests "windows tests" <<'LOG'
Test project /build/win
      Start  1: win.GaugeList.FailedLoadKeepsTheOldList
      Start  2: win.Panels.ReportArrives
1/5 Test  #1: win.GaugeList.FailedLoadKeepsTheOldList ...   Passed    0.21 sec
2/5 Test  #2: win.Panels.ReportArrives ...................***Failed    1.02 sec
tests/integration/panels_test.cpp:40: Failure
Expected equality of these values: report.size()
      Start  3: exe.Run.QuitsOnRequest
3/5 Test  #3: exe.Run.QuitsOnRequest .....................***Timeout 300.01 sec
      Start  4: win.In/Stuck.KilledThread/Write  # GetParam() = Write
4/5 Test  #4: win.In/Stuck.KilledThread/Write  # GetParam() = Write ...   Passed    0.59 sec
      Start  5: win.In/Stuck.KilledThread/Read  # GetParam() = Read
5/5 Test  #5: win.In/Stuck.KilledThread/Read  # GetParam() = Read ....***Failed    0.61 sec

40% tests passed, 3 tests failed out of 5

The following tests FAILED:
	  2 - win.Panels.ReportArrives (Failed)
	  3 - exe.Run.QuitsOnRequest (Timeout)
	  5 - win.In/Stuck.KilledThread/Read  # GetParam() = Read (Failed)
Errors while running CTest
LOG
)
  fault=""
  case "$output" in *"FAILED win.Panels.ReportArrives (Failed)"*) ;; *) fault="$fault; the failed test is not shown" ;; esac
  case "$output" in *"| tests/integration/panels_test.cpp:40: Failure"*) ;; *) fault="$fault; what the failed test printed is not shown" ;; esac
  case "$output" in *"FAILED exe.Run.QuitsOnRequest (Timeout)"*) ;; *) fault="$fault; the test that timed out is not shown" ;; esac
  case "$output" in *FailedLoad*) fault="$fault; a passed test whose name holds \"Failed\" is shown" ;; esac
  case "$output" in *KilledThread/Write*) fault="$fault; a passed test with a parameter in its name is shown" ;; esac
  case "$output" in *"FAILED win.In/Stuck.KilledThread/Read"*) ;; *) fault="$fault; the failed test with a parameter is not shown" ;; esac
  case "$output" in *"windows tests: 5 run, 3 failed"*) ;; *) fault="$fault; the count is wrong" ;; esac
  if [ -n "$fault" ]; then
    printf '%s\nthe filter printed:\n%s\n' "${fault#; }" "$output"
    exit 1
  fi
  echo "the filter shows the failed tests, what they printed, and nothing of the passed ones"
  exit 0
fi

# The Windows test runner hands a program's output back as soon as the program ends, whatever
# processes Wine started on its behalf: a helper that outlived the program and held CTest's
# pipe would keep CTest waiting on that test for minutes.
runner=${1:?runner}
marker="runner-output-$$"
# cmd leaves a process running in the background and ends at once.
output=$(sh "$runner" cmd.exe /c "start /b ping -n 120 127.0.0.1 >nul & echo $marker" 2>&1)
left=$(pgrep -f "ping.exe -n 120 127.0.0.1")
[ -n "$left" ] && kill $left 2>/dev/null
case "$output" in
  *"$marker"*) ;;
  *) echo "the program's output did not come back: $output"; exit 1 ;;
esac
if [ -z "$left" ]; then
  echo "the runner returned only after the program's background process had ended"
  exit 1
fi
echo "the output came back while the background process still ran"
