# Sourced by the test and demo scripts: a Wine prefix of the build's own, an X display for
# message boxes, and one wineserver kept alive while they run.
#   source scripts/wine-env.sh BUILD_FOLDER; wine_env_start; ...; wine_env_stop
export WINEPREFIX="$(cd "$1" && pwd)/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
NUVIK_XVFB_PID=

wine_env_start() {
  start_display || return 1
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== creating Wine prefix $WINEPREFIX"
    # Output to a file: Wine's services would otherwise hold a pipe open for ever.
    wineboot -u >"$WINEPREFIX.log" 2>&1 </dev/null || return 1
  fi
  wineserver -p >/dev/null 2>&1
  # Start Wine's background services (and its desktop, on our display) now, writing to no pipe:
  # started later by a test under ctest, they would inherit its output pipe and keep ctest
  # waiting for ever.
  wineboot >/dev/null 2>&1 </dev/null || return 1
}

# Our own X display, whatever the caller's: message boxes must appear where the tests look.
start_display() {
  local n i
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    NUVIK_XVFB_PID=$!
    export DISPLAY=":$n"
    for i in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && return 0; sleep 0.1; done
    return 1
  done
  return 1
}

wine_env_stop() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$NUVIK_XVFB_PID" ] && kill "$NUVIK_XVFB_PID" 2>/dev/null
  NUVIK_XVFB_PID=
}
