#!/usr/bin/env bash
# run-serial-smoke.sh TELMIX RESOURCE: transfers through the real window, over
# a pseudo-terminal (serial-peer.py) on COM2: a receive that waits for its
# "G" and then takes a whole stream, a receive ended by a key while it waits,
# and a send. The receive sleeps between bytes on the line and the window's
# events together; this shows that no byte is lost and that a key is seen.
set -u
if [ $# -ne 2 ]; then
  echo "usage: run-serial-smoke.sh TELMIX-BINARY RESOURCE-FILE" >&2
  exit 2
fi
binary=$(realpath "$1")
resource=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
trap xs_cleanup EXIT

xs_require_tools || exit 1
xs_start_xvfb || exit 1
xs_start_peer "$here/serial-peer.py" || exit 1
device=$XS_PEER_DEVICE
peer() {
  local line
  echo "$1" >&"${PEER[1]}"
  read -r -t 30 line <&"${PEER[0]}" || { echo "FAIL: the peer did not answer" >&2; return 1; }
  [ "${line#FAIL}" = "$line" ] || { echo "$line" >&2; return 1; }
}

export TELMIX_COM2="$device"
xs_start_telmix "$binary" "$resource" || exit 1
xs_wait_window || exit 1
sleep 1
xs_keys space
ink="255 255 85"  # colour 14 on cell (10, 10) of the canvas
xs_await_pixel 320 411 "170 170 170" "no editing screen" || exit 1
[ "$(xs_logical_pixel 84 95)" = "0 0 0" ] || { echo "FAIL: the canvas is not empty" >&2; exit 1; }

# A receive that a key ends while it waits for its "G" changes nothing, and
# the editor goes on: Esc then asks the exit question.
xs_keys minus
sleep 1
xs_keys space
sleep 0.5
xs_keys Escape
xs_await_pixel 300 150 "255 255 255" "the key did not end the receive" || exit 1
xs_keys n
xs_await_pixel 300 150 "0 0 0" "the exit question stayed" || exit 1
echo "a key ends a waiting receive"

# The text before the "G" is skipped and the whole picture comes in.
xs_keys minus
sleep 1
peer give || exit 1
xs_await_pixel 84 95 "$ink" "the received picture is not on the canvas" || exit 1
[ "$(xs_logical_pixel 290 389)" = "255 255 255" ] ||
  { echo "FAIL: the received picture's last pixel is not in the preview" >&2; exit 1; }
echo "received a whole picture"

xs_keys plus
peer take || exit 1
echo "sent a whole stream"
echo quit >&"${PEER[1]}"
sleep 1  # the keys pressed before the send has ended are emptied with it

xs_keys Escape
xs_await_pixel 300 150 "255 255 255" "no exit confirmation" || exit 1
xs_keys Return
xs_wait_exit 15 || { cat "$XS_APP_DIR/stderr" >&2; exit 1; }
[ "$XS_APP_STATUS" -eq 0 ] || { cat "$XS_APP_DIR/stderr" >&2; echo "FAIL: status $XS_APP_STATUS" >&2; exit 1; }
echo "PASS"
