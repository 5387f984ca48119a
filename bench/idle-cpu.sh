#!/usr/bin/env bash
# idle-cpu.sh BUILD_DIR: how much of one core the real program uses while the
# user does nothing, on the editing screen, inside the exit confirmation,
# inside a shape tool's cross-hair loop and in the curve's bending phase,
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
title=$(measure) || exit 1
echo "title animation: ${title}% of one core"

xs_keys space  # past the title picture
sleep 2
editing=$(measure) || exit 1
echo "idle on the editing screen: ${editing}% of one core"

xs_keys Escape  # the exit confirmation
sleep 2
dialog=$(measure) || exit 1
echo "idle in the exit confirmation: ${dialog}% of one core"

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
echo "idle in a shape tool's cross-hair loop: ${tool}% of one core"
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
echo "idle in the curve's bending phase: ${bending}% of one core"
xdotool click 1
sleep 1

xs_keys Escape
sleep 2
xs_keys Return
xs_wait_exit 10 || exit 1
