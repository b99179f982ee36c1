#!/usr/bin/env bash
# One flight of the emulated cockpit and its picture report, from a Windows build that is built:
#   bash scripts/demo-flight.sh BUILD_WIN DEMO_FOLDER SCENARIO
# DEMO_FOLDER gets the real NuvikFlightSimX.exe with the stand-ins' DLLs, the sample
# PluginPages.xml, Gauges folder and aircraft profiles (Profiles), and a Wine prefix of its own
# (kept between runs) holding the
# registry values that bind the stand-ins, the backlit panel's TesraProgramming.xml and the
# display service. The add-on runs with -r -f while the scenario plays; one line is printed per
# snapshot as its files appear; the records go to files in DEMO_FOLDER; then the report is written
# and its path printed. Exit code 0 only when the add-on ran and ended and the report was written.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 3 ] || { echo "usage: $0 BUILD_WIN DEMO_FOLDER SCENARIO" >&2; exit 2; }
win=$(cd "$1" && pwd) || exit 2
scenario=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
[ -f "$scenario" ] || { echo "demo: no scenario $3" >&2; exit 2; }
mkdir -p "$2" && demo=$(cd "$2" && pwd) || exit 2

# The path Wine gives a Unix path: drive Z: and backslashes.
winpath() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }

# A fresh folder, but the prefix stays: making one takes a while.
find "$demo" -mindepth 1 -maxdepth 1 ! -name wineprefix ! -name wineprefix.log -exec rm -rf {} +
mkdir -p "$demo/snapshots"
for file in NuvikFlightSimX.exe SimConnect.dll Omnidisp.dll NuvikPanels.dll nuvik_test_service.exe; do
  cp "$win/$file" "$demo/" || { echo "demo: $win/$file is not built" >&2; exit 1; }
done
cp -r "$win/Gauges" "$demo/" || { echo "demo: the sample gauges are not built" >&2; exit 1; }
cp "$root/examples/PluginPages.xml" "$demo/"
# The shipped aircraft profiles, beside the program as the package has them.
cp -r "$root/examples/profiles" "$demo/Profiles"
cp "$scenario" "$demo/flight.scenario"

source "$root/scripts/wine-env.sh" "$demo"
trap wine_env_stop EXIT
wine_env_start || { echo "demo: the Wine environment did not start" >&2; exit 1; }

# Run from the demo folder: `wine reg` and `wine sc` would run a reg.exe or sc.exe of the current
# folder first, and this one has none.
cd "$demo" || exit 1
wine reg add 'HKLM\SOFTWARE\Korvane\Omnidisp' /v Omnidisp /t REG_SZ /d "$(winpath "$demo/Omnidisp.dll")" /f \
  >/dev/null 2>&1 || { echo "demo: cannot set the display library's registry value" >&2; exit 1; }
wine reg add 'HKLM\SOFTWARE\Korvane\Panels' /v PanelProvider /t REG_SZ /d "$(winpath "$demo/NuvikPanels.dll")" \
  /f >/dev/null 2>&1 || { echo "demo: cannot set the panel provider's registry value" >&2; exit 1; }
# The display library is used only while its service runs: the tests' stand-in service is it.
wine sc delete TamoDisplay >/dev/null 2>&1
wine sc create TamoDisplay binPath= "$(winpath "$demo/nuvik_test_service.exe")" >/dev/null 2>&1 &&
  wine sc start TamoDisplay >/dev/null 2>&1 || { echo "demo: the display service did not start" >&2; exit 1; }
# The backlit panel's lamp programming for the virtual panel, whose serial is its name.
profiles="$WINEPREFIX/drive_c/users/Public/Documents/Keyform Profiles"
mkdir -p "$profiles"
sed 's/<TesraProgramming Id="[^"]*">/<TesraProgramming Id="backlit1">/' "$root/examples/TesraProgramming.xml" \
  >"$profiles/TesraProgramming.xml"
# Each flight starts its gauge panels on the pages of the plugin's order, not on the gauges the
# previous flight in this prefix left them on.
rm -f "$WINEPREFIX"/drive_c/users/*/AppData/Local/NuvikFlightSimX/OptalGuages.xml
# Nor does a profile of the user's folder, left by an earlier flight, stand in for a shipped one.
rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Local/NuvikFlightSimX/Profiles

export NUVIK_SIM_SCENARIO NUVIK_SNAPSHOT_DIR NUVIK_SIM_TRANSCRIPT NUVIK_DISPLAY_RECORD NUVIK_PANEL_RECORD
NUVIK_SIM_SCENARIO=$(winpath "$demo/flight.scenario")
NUVIK_SNAPSHOT_DIR=$(winpath "$demo/snapshots")
NUVIK_SIM_TRANSCRIPT=$(winpath "$demo/transcript.txt")
NUVIK_DISPLAY_RECORD=$(winpath "$demo/display-record.txt")
NUVIK_PANEL_RECORD=$(winpath "$demo/panel-record.txt")

# The snapshots' labels in order, and the scenario's last time: the flight ends by then.
mapfile -t labels < <(sed -n 's/^[[:space:]]*[0-9][0-9]*[[:space:]][[:space:]]*snapshot[[:space:]][[:space:]]*"\([^"]*\)".*/\1/p' \
  "$scenario")
last_ms=$(awk '$1 ~ /^[0-9]+$/ && $1 > m { m = $1 } END { print m + 0 }' "$scenario")
deadline=$((SECONDS + last_ms / 1000 + 60))

echo "== the flight: ${#labels[@]} snapshots, about $((last_ms / 1000)) s (records in $demo)"
wine NuvikFlightSimX.exe -r -f </dev/null >"$demo/addon-output.txt" 2>&1 &
addon=$!

shown=0
stopped=
stop_reasons=()
stop_addon() {
  wine NuvikFlightSimX.exe -q -s </dev/null >/dev/null 2>&1
  for _ in $(seq 40); do kill -0 "$addon" 2>/dev/null || return; sleep 0.5; done
  kill "$addon" 2>/dev/null
}
show_new_snapshots() {
  while [ "$shown" -lt "${#labels[@]}" ]; do
    local n=$((shown + 1)) tag
    tag=$(printf '%02d' "$n")
    compgen -G "$demo/snapshots/snapshot-$tag-*.json" >/dev/null || return
    printf '  [%s/%d] %s\n' "$tag" "${#labels[@]}" "${labels[$shown]}"
    shown=$n
  done
}
while kill -0 "$addon" 2>/dev/null; do
  show_new_snapshots
  # A forced run outlives the simulator (it would wait for its next start): once the simulator has
  # quit and the add-on has shut its connection down, it is told to end.
  if awk '/deliver QUIT/ { quit = 1 } quit && /ms\] close$/ { closed = 1 } END { exit !closed }' \
    "$demo/transcript.txt" 2>/dev/null; then
    stop_addon
    break
  fi
  # A stand-in that refuses the scenario says so in its record at once: no use waiting.
  # Each line names the record it is in: the reason is there, with what came before it.
  refused=$(cd "$demo" && grep -H "not understood" transcript.txt display-record.txt panel-record.txt \
    2>/dev/null | head -3)
  if [ -n "$refused" ]; then
    echo "demo: a stand-in of this build does not understand the scenario (in $demo):"
    printf '  %s\n' "$refused"
    mapfile -t stop_reasons < <(printf 'A stand-in did not understand the scenario (in %s):\n%s\n' "$demo" "$refused")
    stopped=yes
    stop_addon
    break
  fi
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "demo: the add-on was still running $((last_ms / 1000 + 60)) s after the start: told to quit"
    stop_reasons=("The add-on was still running $((last_ms / 1000 + 60)) s after the start; see $demo/transcript.txt")
    stopped=yes
    stop_addon
    break
  fi
  sleep 0.5
done
wait "$addon"
code=$?
show_new_snapshots

failed=0
if [ -n "$stopped" ]; then
  echo "demo: the flight was stopped before its end"
  failed=1
elif [ "$code" -ne 255 ]; then
  # -1 (255) is how the add-on ends after a run.
  echo "demo: the add-on ended with exit code $code; see $demo/transcript.txt"
  failed=1
else
  echo "== the add-on ran and ended (exit code -1)"
fi
for stand_in in sim displays panels; do
  count=$(compgen -G "$demo/snapshots/snapshot-*-$stand_in.json" | wc -l)
  [ "$count" -eq "${#labels[@]}" ] || echo "demo: $count of ${#labels[@]} $stand_in snapshot files written"
done

stopped_options=()
for reason in "${stop_reasons[@]}"; do stopped_options+=(--stopped "$reason"); done
# The annunciator's lamps are named from the programming the backlit panel was given.
report=$(python3 "$root/tools/cockpit_report.py" "$demo/snapshots" "$demo/report.html" "${stopped_options[@]}" \
  --lamp-programming "$profiles/TesraProgramming.xml") ||
  { echo "demo: the report could not be written" >&2; exit 1; }
echo "== report: $report"
exit "$failed"
