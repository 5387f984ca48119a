#!/usr/bin/env bash
# idle-cpu.sh BUILD_DIR: how much of one core the real program uses while the
# user does nothing, on the editing screen, inside the exit confirmation,
# inside a shape tool's cross-hair loop and in the curve's bending phase,
# each over 10 seconds under Xvfb: its share of a core and its wake-ups (the
# voluntary context switches of all its threads) a second. Prints the
# figures; judges nothing.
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

# Voluntary context switches of every thread of the program so far: each is
# a sleep it woke from.
wakeups() {
  cat /proc/"$XS_APP_PID"/task/*/status 2>/dev/null |
    awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}

# CPU use over the next $seconds seconds, in per cent of one core, and the
# wake-ups a second meanwhile.
measure() {
  local before after woken
  before=$(xs_cpu_ticks) || return 1
  woken=$(wakeups)
  sleep "$seconds"
  after=$(xs_cpu_ticks) || return 1
  woken=$(( $(wakeups) - woken ))
  awk -v t=$(( after - before )) -v hz="$tick" -v s="$seconds" -v w="$woken" \
    'BEGIN { printf "%.1f%% of one core, %.1f wake-ups a second", 100 * t / hz / s, w / s }'
}

xs_require_tools || exit 1
xs_start_xvfb || exit 1
xs_start_telmix "$build/telmix" "$build/TELMIX.TLX" || exit 1
xs_wait_window || exit 1

sleep 1
title=$(measure) || exit 1
echo "title animation: ${title}"

xs_keys space  # past the title picture
sleep 2
editing=$(measure) || exit 1
echo "idle on the editing screen: ${editing}"

xs_keys Escape  # the exit confirmation
sleep 2
dialog=$(measure) || exit 1
echo "idle in the exit confirmation: ${dialog}"

xs_keys n  # any key but Enter answers no
sleep 1

# The pointer moves by relative motion only (the window captures the mouse):
# first far up and right, where the range holds it at (639, 0), then by
# logical pixels, at the default mickey ratio 12 / 24 and the window's scale.
scale=$(( XS_WIN_W / 640 < XS_WIN_H / 480 ? XS_WIN_W / 640 : XS_WIN_H / 480 ))
pointer_to_corner() {
  local i
  for i in 1 2 3 4 5; do xdotool mousemove_relative -- 400 -400; sleep 0.1; done
}
pointer_by() {  # logical pixels right and down
  xdotool mousemove_relative -- $(( $1 * 12 * scale / 8 )) $(( $2 * 3 * scale / 2 ))
  sleep 0.3
}
marker="255 85 85"  # colour 12 on cell (65, 32), where a tool puts the pointer

# Icon 10 (the box), at (588, 100).
pointer_to_corner
pointer_by -51 100
xdotool click 1
sleep 2
[ "$(xs_logical_pixel 303 182)" = "$marker" ] || { echo "FAIL: the box tool did not start" >&2; exit 1; }
tool=$(measure) || exit 1
echo "idle in a shape tool's cross-hair loop: ${tool}"
xdotool click 1  # one cell, and the tool ends
sleep 1

# Icon 9 (the curve), at (588, 68): a one-cell base line, then the bending.
pointer_to_corner
pointer_by -51 68
xdotool click 1
sleep 2
xdotool click 1
sleep 2
[ "$(xs_logical_pixel 303 182)" = "$marker" ] || { echo "FAIL: the curve tool is not bending" >&2; exit 1; }
bending=$(measure) || exit 1
echo "idle in the curve's bending phase: ${bending}"
xdotool click 1
sleep 1

xs_keys Escape
sleep 2
xs_keys Return
xs_wait_exit 10 || exit 1

# --- inside the zoom window and inside a panel ------------------------------
# A second run of the program. The mouse is captured in relative mode, so the
# pointer is steered by relative moves: the driver's ratio turns a move of d
# window pixels into about d / 3 logical pixels down and d / 3 across (at the
# start-up speed and a window scale of 2), and every move is held in the range.

# Moves the pointer by (DX, DY) window pixels, in small steps.
nudge() {
  local dx=$1 dy=$2 i steps=10
  for i in $(seq $steps); do
    xdotool mousemove_relative -- $(( dx / steps )) $(( dy / steps ))
    sleep 0.02
  done
}

xs_start_telmix "$build/telmix" "$build/TELMIX.TLX" || exit 1
xs_wait_window || exit 1
sleep 1
xs_keys space
sleep 2
# A click captures the mouse if the focus did not already.
xdotool click 1
sleep 0.5

xs_keys z
sleep 0.5
xdotool click 1  # places the square
sleep 1
[ "$(xs_logical_pixel 212 52)" = "85 85 85" ] || echo "note: the zoom window did not open" >&2
zoom=$(measure) || exit 1
echo "idle in the zoom window: ${zoom}"
# To the bottom of the range, then up into the leave button.
nudge 0 1200
nudge 0 -60
xdotool click 1
sleep 1

# Into the bottom-left corner, then up and right over the backup preview.
nudge -3000 3000
nudge 240 -360
xdotool click 1
sleep 1
[ "$(xs_logical_pixel 14 325)" = "85 85 85" ] || echo "note: the backup panel did not open" >&2
panel=$(measure) || exit 1
echo "idle in the backup panel: ${panel}"
kill "$XS_APP_PID" 2>/dev/null
wait "$XS_APP_PID" 2>/dev/null
XS_APP_PID=""

# The config menu and the print dialog read no keys, so each is measured in a
# fresh run of the program, which is ended afterwards.
idle_in_window() {
  local key=$1 what=$2 x=$3 y=$4 figure
  xs_start_telmix "$build/telmix" "$build/TELMIX.TLX" || return 1
  xs_wait_window || return 1
  sleep 1
  xs_keys space
  sleep 2
  xs_keys "$key"
  sleep 2
  # The window's dark grey shows that it is open.
  [ "$(xs_logical_pixel "$x" "$y")" = "85 85 85" ] || { echo "the $what did not open" >&2; return 1; }
  figure=$(measure) || return 1
  echo "idle in the $what: ${figure}"
  kill "$XS_APP_PID" 2>/dev/null
  wait "$XS_APP_PID" 2>/dev/null
  XS_APP_PID=""
}
idle_in_window c "config menu" 180 104 || exit 1
idle_in_window p "print dialog" 204 64 || exit 1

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
echo "idle in the help screen: ${help}"
xs_keys Escape
sleep 1
text_pointer_to 20 260  # icon 7
xdotool click 1
sleep 1
typing=$(measure) || exit 1
echo "typing an information page (40 ms per character): ${typing}"
sleep 20  # the first page takes about 27 s
waiting=$(measure) || exit 1
echo "idle after an information page: ${waiting}"
xs_keys Escape
sleep 1
xs_keys t
sleep 1
choosing=$(measure) || exit 1
echo "idle in the text tool's choice of a start cell: ${choosing}"
xdotool click 1
sleep 1
xs_keys Escape
sleep 1
xs_keys Escape
sleep 1
xs_keys Return
xs_wait_exit 10 || exit 1

# --- a receive that waits ---------------------------------------------------
# Fresh runs whose COM2 is a pseudo-terminal with nothing behind it: the
# receive (-) of each link waits for the calculator's first byte.
xs_start_peer "$(dirname "$0")/../tests/smoke/serial-peer.py" || exit 1
for link in raw kermit xmodem; do
  TELMIX_COM2="$XS_PEER_DEVICE" xs_start_telmix "$build/telmix" "$build/TELMIX.TLX" --link="$link" || exit 1
  xs_wait_window || exit 1
  sleep 1
  xs_keys space
  sleep 2
  xs_keys minus
  sleep 2
  receiving=$(measure) || exit 1
  echo "a $link receive that waits for its first byte: ${receiving}"
  kill "$XS_APP_PID" 2>/dev/null
  wait "$XS_APP_PID" 2>/dev/null
  XS_APP_PID=""
done
