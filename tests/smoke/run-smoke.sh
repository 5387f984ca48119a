#!/usr/bin/env bash
# run-smoke.sh TELMIX RESOURCE: the real program in a real (virtual) X window,
# driven as a user would: a key ends the title picture, the editing screen is
# checked on screen, Esc and Enter confirm the exit.
set -u
if [ $# -ne 2 ]; then
  echo "usage: run-smoke.sh TELMIX-BINARY RESOURCE-FILE" >&2
  exit 2
fi
binary=$(realpath "$1")
resource=$(realpath "$2")
source "$(dirname "$0")/xsession.sh"
trap xs_cleanup EXIT

xs_require_tools || exit 1
xs_start_xvfb || exit 1
xs_start_telmix "$binary" "$resource" || exit 1
xs_wait_window || exit 1
echo "window ${XS_WIN_W}x${XS_WIN_H} at ${XS_WIN_X},${XS_WIN_Y} on $DISPLAY"

# The title picture waits for a key; the editing screen follows.
sleep 1
xs_keys space

# The separator bar above the message box: (0,410)-(639,412) in light grey.
want="170 170 170"
got=""
for _ in $(seq 40); do
  got=$(xs_logical_pixel 320 411) || exit 1
  [ "$got" = "$want" ] && break
  sleep 0.25
done
if [ "$got" != "$want" ]; then
  echo "FAIL: the separator bar at (320,411) shows $got, not $want" >&2
  exit 1
fi
for x in 0 639; do
  got=$(xs_logical_pixel "$x" 410) || exit 1
  [ "$got" = "$want" ] || { echo "FAIL: the separator bar at ($x,410) shows $got" >&2; exit 1; }
done
echo "editing screen shown"

# Esc asks for confirmation, Enter confirms.
xs_keys Escape
sleep 0.5
xs_keys Return
xs_wait_exit 15 || { cat "$XS_APP_DIR/stderr" >&2; exit 1; }
if [ "$XS_APP_STATUS" -ne 0 ]; then
  cat "$XS_APP_DIR/stderr" >&2
  echo "FAIL: the program ended with status $XS_APP_STATUS" >&2
  exit 1
fi
if [ ! -s "$XS_APP_DIR/stdout" ]; then
  echo "FAIL: the program printed no exit text" >&2
  exit 1
fi
echo "exit text:"
sed 's/^/  /' "$XS_APP_DIR/stdout"
echo "PASS"
