#!/usr/bin/env bash
# The emulated cockpit: the real NuvikFlightSimX.exe, started with -r -f under Wine, flies a
# scripted minute (examples/demo-flight.scenario, or the Unix path in NUVIK_SIM_SCENARIO)
# against the emulated simulator, joystick display, gauge panels and HID panels. Prints one line
# per snapshot of the scenario, then the path of the picture report (build/demo/report.html);
# the records of the run stay in build/demo.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NUVIK_BUILD:-$root/build}
scenario=${NUVIK_SIM_SCENARIO:-$root/examples/demo-flight.scenario}

# A scenario that is not there fails now, not after a build of several minutes.
if [ ! -f "$scenario" ] || [ ! -r "$scenario" ]; then
  echo "demo: no scenario file to read at $scenario" >&2
  exit 1
fi

bash "$root/scripts/setup.sh" || exit 1
echo "== building the add-on and the stand-ins (the first build takes several minutes; log: $build/demo-build.log)"
mkdir -p "$build"
cmake -S "$root" -B "$build/win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  >"$build/demo-build.log" 2>&1 || { tail -30 "$build/demo-build.log"; exit 1; }
targets=(NuvikFlightSimX SimConnectEmulator OmnidispEmulator NuvikPanelsEmulator nuvik_sample_gauges nuvik_test_service)
ninja -C "$build/win" "${targets[@]}" 2>&1 | tee -a "$build/demo-build.log" |
  bash "$root/scripts/test-output.sh" build "build"
[ "${PIPESTATUS[0]}" -eq 0 ] || exit 1

bash "$root/scripts/demo-flight.sh" "$build/win" "$build/demo" "$scenario"
