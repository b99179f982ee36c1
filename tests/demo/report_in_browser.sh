#!/usr/bin/env bash
# The browser check of the cockpit report: the short flight (tests/demo/short-flight.scenario)
# flown by the real add-on with the stand-ins of the Windows build BUILD_WIN, its report opened in
# headless Chromium. The report must render: a section per snapshot, every image decoded at its
# size, and a screenshot that is not one colour.
#   bash tests/demo/report_in_browser.sh BUILD_WIN
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
win=$(cd "$1" && pwd) || exit 2
out=$win/demo-test

bash "$root/scripts/demo-flight.sh" "$win" "$out" "$here/short-flight.scenario" || { echo "FAIL: the flight"; exit 1; }
python3 "$here/browser_check.py" "$out/report.html" --sections 3 --screenshot "$out/report.png"
