#!/usr/bin/env bash
# The add-on on its embedded default: the real NuvikFlightSimX.exe, started with -r -f under
# Wine, against the emulated simulator's SimConnect.dll and its built-in scenario (the
# simulator starts, a flight starts, pauses, resumes and stops, the simulator quits).
# Prints the emulator's transcript as it happens, then how the add-on ended.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NUVIK_BUILD:-$root/build}

bash "$root/scripts/setup.sh" || exit 1
cmake -S "$root" -B "$build/win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null \
  || exit 1
ninja -C "$build/win" NuvikFlightSimX SimConnectEmulator >"$build/demo-build.log" 2>&1 \
  || { tail -30 "$build/demo-build.log"; exit 1; }

source "$root/scripts/wine-env.sh" "$build/win"
trap wine_env_stop EXIT
wine_env_start || exit 1

demo="$build/demo"
rm -rf "$demo" && mkdir -p "$demo"
cp "$build/win/NuvikFlightSimX.exe" "$build/win/SimConnect.dll" "$demo/"
[ -n "${NUVIK_SIM_SCENARIO:-}" ] && echo "scenario: $NUVIK_SIM_SCENARIO"

echo "== NuvikFlightSimX.exe -r -f, emulated simulator transcript:"
# The emulator writes its transcript to the add-on's standard output.
(cd "$demo" && wine NuvikFlightSimX.exe -r -f </dev/null)
code=$?
[ "$code" -eq 255 ] && code="-1 (the add-on ran and ended)"
echo "== the add-on exited with code $code"
