#!/usr/bin/env bash
# run-restart-smoke.sh TELMIX RESOURCE: the editor started and ended 50 times
# in a row under Xvfb, each start right after the last one ended, must open
# its window every time, with nothing on standard error (a start once fell
# to the Wayland driver, "XDG_RUNTIME_DIR is invalid or not set", and ended
# with "VGA and mouse are obligatory... Sorry..."). Then the moment itself,
# made certain: a display whose first connections are refused, as an X
# server's are while it regenerates after its last client left.
set -u
if [ $# -ne 2 ]; then
  echo "usage: run-restart-smoke.sh TELMIX-BINARY RESOURCE-FILE" >&2
  exit 2
fi
binary=$(realpath "$1")
resource=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
trap xs_cleanup EXIT
unset WAYLAND_DISPLAY SDL_VIDEODRIVER  # an X display, as after a desktop's log-in

starts=${RESTART_STARTS:-50}

# Waits for the program's window as xs_wait_window does, but asks again when
# xdotool's own connection is refused: the server regenerates whenever its
# last client leaves, and this test makes it do so fifty times.
await_window() {
  local i
  for i in $(seq 200); do
    kill -0 "$XS_APP_PID" 2>/dev/null || return 1
    XS_WID=$(xdotool search --all --onlyvisible --pid "$XS_APP_PID" --name 'Telmix( - |$)' 2>/dev/null | head -n1)
    [ -n "$XS_WID" ] && return 0
    sleep 0.1
  done
  return 1
}

# One start and end: the window appears, SIGTERM ends the program with
# status 0, and it said nothing on standard error. The program goes to
# DISPLAY, or to the display named second; the test looks on DISPLAY.
start_and_end() {
  local what=$1 looking=$DISPLAY
  DISPLAY=${2:-$DISPLAY} xs_start_telmix "$binary" "$resource" || return 1
  DISPLAY=$looking
  if ! await_window; then
    cat "$XS_APP_DIR/stdout" "$XS_APP_DIR/stderr" >&2
    xs_fail "$what: no window"
    return 1
  fi
  kill -TERM "$XS_APP_PID"
  xs_wait_exit 20 || return 1
  [ "$XS_APP_STATUS" -eq 0 ] || { cat "$XS_APP_DIR/stderr" >&2; xs_fail "$what: status $XS_APP_STATUS"; return 1; }
  [ -s "$XS_APP_DIR/stderr" ] && { cat "$XS_APP_DIR/stderr" >&2; xs_fail "$what: said the above"; return 1; }
  XS_APP_PID=""
}

xs_require_tools || exit 1
xs_start_xvfb || exit 1
for i in $(seq "$starts"); do
  start_and_end "start $i of $starts" || exit 1
done
echo "$starts starts in a row: each opened its window and ended cleanly"

real=${DISPLAY#:}
coproc PROXY { exec python3 "$here/x-refusing-proxy.py" "$real" 2; }
read -r -t 10 number <&"${PROXY[0]}" || { echo "FAIL: the refusing display did not come up" >&2; exit 1; }
start_and_end "a display that refused its first two connections" ":$number" || exit 1
exec {PROXY[1]}>&-
wait "$PROXY_PID"
echo "a display that refused its first two connections: the window opened all the same"
echo "PASS"
