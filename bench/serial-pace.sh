#!/usr/bin/env bash
# serial-pace.sh BUILD_DIR: a send and a receive of the real program under
# Xvfb over a line with the pace of 9600 baud: a pseudo-terminal whose peer
# (pace-peer.py) gives bytes at 960 a second, and whose editor's end takes
# them at that pace (line_pace.cpp, preloaded into the editor). Prints, for
# each, the wall time, its ratio to the line limit and the editor's CPU
# seconds over the transfer; judges nothing.
set -u
if [ $# -ne 1 ]; then
  echo "usage: serial-pace.sh BUILD_DIR" >&2
  exit 2
fi
build=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/smoke/xsession.sh"
shim="$build/libtelmix-line-pace.so"
[ -f "$shim" ] || { echo "no $shim (build the bench folder)" >&2; exit 1; }

trap xs_cleanup EXIT

xs_require_tools || exit 1
xs_start_xvfb || exit 1
xs_start_peer "$here/pace-peer.py" || exit 1
device=$XS_PEER_DEVICE
record="$XS_TMP/line-record"

# Only the editor runs with the paced line; COM2 is the port at start-up.
export TELMIX_COM2="$device" TELMIX_PACE_DEVICE="$device" TELMIX_PACE_RECORD="$record" LD_PRELOAD="$shim"
xs_start_telmix "$build/telmix" "$build/TELMIX.TLX" || exit 1
unset LD_PRELOAD TELMIX_PACE_DEVICE TELMIX_PACE_RECORD
xs_wait_window || exit 1
sleep 1
xs_keys space  # past the title picture
sleep 2

answer() {
  local line
  read -r -t 60 line <&"${PEER[0]}" || { echo "the peer did not answer" >&2; return 1; }
  echo "$line"
  [ "${line#FAIL}" = "$line" ]
}

echo "take $XS_APP_PID $record" >&"${PEER[1]}"
xs_keys plus
answer || exit 1
sleep 1
xs_keys minus
sleep 1  # the receive waits for its "G"
echo "give $XS_APP_PID" >&"${PEER[1]}"
answer || exit 1
echo quit >&"${PEER[1]}"
sleep 1
xs_keys Escape
sleep 1
xs_keys Return
xs_wait_exit 10 || exit 1
