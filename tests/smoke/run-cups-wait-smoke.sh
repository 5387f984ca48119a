#!/usr/bin/env bash
# run-cups-wait-smoke.sh TELMIX RESOURCE: a print to a CUPS server that takes
# the connection and never answers, through the real window. The window stays
# live: the message box counts the wait, the title still follows, a key stops
# the wait, and the failure names the server; the editor then ends normally.
set -u
if [ $# -ne 2 ]; then
  echo "usage: run-cups-wait-smoke.sh TELMIX-BINARY RESOURCE-FILE" >&2
  exit 2
fi
binary=$(realpath "$1")
resource=$(realpath "$2")
source "$(dirname "$0")/xsession.sh"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2> /dev/null
  xs_cleanup
}
trap cleanup EXIT

xs_require_tools || exit 1
xs_start_xvfb || exit 1
# The silent server: it takes every connection and reads nothing.
python3 -u -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(16)
print(s.getsockname()[1]); sys.stdout.flush()
held = []
while True:
    c, _ = s.accept(); held.append(c)
' > "$XS_TMP/port" &
server_pid=$!
for _ in $(seq 50); do [ -s "$XS_TMP/port" ] && break; sleep 0.1; done
port=$(head -n1 "$XS_TMP/port")
[ -n "$port" ] || { echo "FAIL: the silent server did not start" >&2; exit 1; }

export CUPS_SERVER="127.0.0.1:$port" TELMIX_LPT1="cups:office"
xs_start_telmix "$binary" "$resource" || exit 1
xs_wait_window || exit 1
sleep 1
xs_keys space
xs_await_pixel 320 411 "170 170 170" "no editing screen" || exit 1
# P opens the dialog with the frame on the sheet; a click there prints.
xs_keys p
sleep 1
xdotool click 1
# The message box (its frame white at (0,423)) counts the wait while the
# window goes on answering: the box is drawn and presented during the wait.
xs_await_pixel 0 423 "255 255 255" "no message box during the wait" || exit 1
sleep 2
[ -n "${CUPS_SMOKE_SHOTS:-}" ] && xwd -root -silent | convert xwd:- "$CUPS_SMOKE_SHOTS/wait.png"
kill -0 "$XS_APP_PID" 2> /dev/null || { echo "FAIL: the editor ended during the wait" >&2; exit 1; }
xs_keys x
# The stopped conversation ends within the stop's grace of 2 s; the failure
# then stays until a key, and the box goes.
sleep 5
xs_await_pixel 0 423 "255 255 255" "no failure box after the key" || exit 1
[ -n "${CUPS_SMOKE_SHOTS:-}" ] && xwd -root -silent | convert xwd:- "$CUPS_SMOKE_SHOTS/failure.png"
xs_keys y
xs_await_pixel 0 423 "0 0 0" "the failure box stayed" ||
  { [ -n "${CUPS_SMOKE_SHOTS:-}" ] && xwd -root -silent | convert xwd:- "$CUPS_SMOKE_SHOTS/stayed.png"; exit 1; }
xs_keys Escape
xs_await_pixel 300 150 "255 255 255" "no exit question" || exit 1
xs_keys Return
xs_wait_exit 15 || { cat "$XS_APP_DIR/stderr" >&2; exit 1; }
echo "cups wait: counted in the live window, stopped by a key"
