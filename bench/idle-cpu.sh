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
  echo "idle in the $what: ${figure}% of one core"
  kill "$XS_APP_PID" 2>/dev/null
  wait "$XS_APP_PID" 2>/dev/null
  XS_APP_PID=""
}
idle_in_window c "config menu" 180 104 || exit 1
idle_in_window p "print dialog" 204 64 || exit 1
