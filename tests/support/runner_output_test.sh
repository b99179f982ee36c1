#!/bin/sh
# The Windows test runner hands a program's output back as soon as the program ends, whatever
# processes Wine started on its behalf: a helper that outlived the program and held CTest's
# pipe would keep CTest waiting on that test for minutes.
#   runner_output_test.sh PATH/TO/wine-run.sh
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
