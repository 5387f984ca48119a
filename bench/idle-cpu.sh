#!/usr/bin/env bash
# idle-cpu.sh BUILD_DIR: how much of one core the real program uses while the
# user does nothing, on the editing screen and inside the exit confirmation,
# each over 10 seconds under Xvfb. Prints the figures; judges nothing.
set -u
if [ $# -ne 1 ]; then
  echo "usage: idle-cpu.sh BUILD_DIR" >&2
  exit 2
fi
build=$(realpath "$1")
source "$(dirname "$0")/../tests/smoke/xsession.sh"
trap xs_cleanup EXIT

seconds=10
tick=$(getconf CLK_TCK)

# CPU use over the next $seconds seconds, in per cent of one core.
measure() {
  local before after
  before=$(xs_cpu_ticks) || return 1
  sleep "$seconds"
  after=$(xs_cpu_ticks) || return 1
  awk -v t=$(( after - before )) -v hz="$tick" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }'
}

xs_require_tools || exit 1
xs_start_xvfb || exit 1
xs_start_telmix "$build/telmix" "$build/TELMIX.TLX" || exit 1
xs_wait_window || exit 1

sleep 1
xs_keys space  # past the title picture
sleep 2
editing=$(measure) || exit 1
echo "idle on the editing screen: ${editing}% of one core"

xs_keys Escape  # the exit confirmation
sleep 2
dialog=$(measure) || exit 1
echo "idle in the exit confirmation: ${dialog}% of one core"

xs_keys Return
xs_wait_exit 10 || exit 1

# --- the help screen, the information pages and the text tool --------------
# A fresh run: inside the help screen, while an information page is typed
# (its 40 ms waits), in the wait after the page, and in the text tool's
# choice of the start cell.

# The window takes relative motion: at the start-up pointer speed a pixel is
# 1.5 mickeys, and a mickey is one window pixel. The pointer is first pushed
# into the top left corner, then moved by (DX, DY) in small steps.
text_pointer_to() {
  local dx=$1 dy=$2 scale i
  scale=$(( XS_WIN_W / 640 < XS_WIN_H / 480 ? XS_WIN_W / 640 : XS_WIN_H / 480 ))
  for i in $(seq 10); do xdotool mousemove_relative -- -300 -300; sleep 0.05; done
  for i in $(seq 10); do
    xdotool mousemove_relative -- $(( dx * 3 * scale / 20 )) $(( dy * 3 * scale / 20 ))
    sleep 0.05
  done
}

xs_start_telmix "$build/telmix" "$build/TELMIX.TLX" || exit 1
xs_wait_window || exit 1
sleep 1
xs_keys space
sleep 2
xs_keys F1
sleep 1
help=$(measure) || exit 1
echo "idle in the help screen: ${help}% of one core"
xs_keys Escape
sleep 1
text_pointer_to 20 260  # icon 7
xdotool click 1
sleep 1
typing=$(measure) || exit 1
echo "typing an information page (40 ms per character): ${typing}% of one core"
sleep 20  # the first page takes about 27 s
waiting=$(measure) || exit 1
echo "idle after an information page: ${waiting}% of one core"
xs_keys Escape
sleep 1
xs_keys t
sleep 1
choosing=$(measure) || exit 1
echo "idle in the text tool's choice of a start cell: ${choosing}% of one core"
xdotool click 1
sleep 1
xs_keys Escape
sleep 1
xs_keys Escape
sleep 1
xs_keys Return
xs_wait_exit 10 || exit 1
