#!/usr/bin/env bash
# run-wayland-smoke.sh TELMIX RESOURCE: the real program as a native Wayland
# client with no GPU, under a compositor of the test's own: weston drawing
# with the CPU (pixman) into a window of the test's Xvfb, its output scaled
# twice as on a display of high density, its kiosk shell giving the editor
# the whole output. xdotool into weston's window gives weston a seat, so the
# keys reach the editor. Checked: the window opens and a key reaches it; the
# screen is laid into the output's pixels crisp, each logical pixel a block
# of one colour; a receive waiting for its "G" sleeps on the line and the
# display's socket (its wake-ups a second are printed and bounded loosely:
# a key test that polled the line every millisecond would make about 1,000);
# a whole picture comes in; the exit ends with status 0.
set -u
if [ $# -ne 2 ]; then
  echo "usage: run-wayland-smoke.sh TELMIX-BINARY RESOURCE-FILE" >&2
  exit 2
fi
binary=$(realpath "$1")
resource=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v weston >/dev/null 2>&1; then
  echo "SKIP: weston is not installed (Debian: weston; see tools/install-deps.sh)"
  exit 77
fi
source "$here/xsession.sh"
trap xs_cleanup EXIT

# The output, in points, and its scale: the editor's 640 x 480 fill it, in
# 1280 x 960 pixels.
output_w=640
output_h=480
output_scale=2
max_wakeups=300  # a second, while a receive waits

xs_require_tools || exit 1
xs_start_xvfb || exit 1
xs_start_weston "$output_w" "$output_h" "$output_scale" || exit 1
socket=$XS_WAYLAND_SOCKET
echo "weston $(weston --version | sed 's/^weston //'), pixman, output ${output_w}x${output_h} at scale $output_scale"

xs_start_peer "$here/serial-peer.py" || exit 1
peer() {
  local line
  echo "$1" >&"${PEER[1]}"
  read -r -t 30 line <&"${PEER[0]}" || { echo "FAIL: the peer did not answer" >&2; return 1; }
  [ "${line#FAIL}" = "$line" ] || { echo "$line" >&2; return 1; }
}

# No X display for the editor: Wayland is all it has. Mesa's OpenGL (the
# renderer's run below), unloaded with the window, leaves allocations of its
# own behind whose library is gone by the end, so no suppression can name
# it: these runs are not leak-checked (the X11 smoke tests check the same
# code for leaks). Variables set before the call reach the editor too.
x_display=$DISPLAY
start_editor() {
  unset DISPLAY
  WAYLAND_DISPLAY=$socket TELMIX_COM2=$XS_PEER_DEVICE ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    xs_start_telmix "$binary" "$resource"
  local started=$?
  export DISPLAY=$x_display
  return $started
}
xs_use_weston_window

# Past the title to the editing screen, then a dump of the X screen to FILE.
open_screen() {
  sleep 2
  if ! kill -0 "$XS_APP_PID" 2>/dev/null; then
    cat "$XS_APP_DIR/stdout" "$XS_APP_DIR/stderr" >&2
    echo "FAIL: the program ended instead of opening its window" >&2
    return 1
  fi
  xs_keys space
  xs_await_pixel 320 411 "170 170 170" "the window did not open, or the key did not reach it" || return 1
  sleep 0.5
  xwd -root -silent >"$1"
}
# The resident memory (kB) and the threads of the process PID.
memory() {
  awk '/^VmRSS:/ { rss = $2 } /^Threads:/ { threads = $2 } END { print rss, threads }' "/proc/$1/status"
}
# Of the resident memory, what is the program's own (anonymous) and what is
# pages of the files it mapped (libraries, shared with other programs).
memory_kinds() {
  awk '/^RssAnon:/ { a = $2 } /^RssFile:/ { f = $2 } /^RssShmem:/ { s = $2 }
       END { printf "%d kB its own, %d kB of files, %d kB shared memory", a, f, s }' "/proc/$1/status"
}
# Ends the editor at its exit question, status 0.
quit_editor() {
  xs_keys Escape
  xs_await_pixel 300 150 "255 255 255" "no exit confirmation" || return 1
  xs_keys Return
  xs_wait_exit 15 || { cat "$XS_APP_DIR/stderr" >&2; return 1; }
  XS_APP_PID=""
  [ "$XS_APP_STATUS" -eq 0 ] || { cat "$XS_APP_DIR/stderr" >&2; echo "FAIL: status $XS_APP_STATUS" >&2; return 1; }
}

# The frames through SDL's renderer (OpenGL drawn by the CPU), as the user
# may choose it: the screen it shows, and what it costs.
TELMIX_PRESENT=renderer start_editor || exit 1
open_screen "$XS_TMP/renderer.xwd" || exit 1
read -r renderer_rss renderer_threads < <(memory "$XS_APP_PID")
echo "SDL's renderer: RSS $renderer_rss kB ($(memory_kinds "$XS_APP_PID")), $renderer_threads threads"
quit_editor || exit 1

# By default, frames of the editor's own in shared memory: no OpenGL context
# draws them, so neither its thread nor the memory it draws with is there.
# (SDL still loads OpenGL as it makes any Wayland window: what is left of
# the cost, and the reason the figures do not reach the X11 surface's.)
start_editor || exit 1
open_screen "$XS_TMP/screen.xwd" || exit 1
echo "the window is open and a key reached it"
read -r shm_rss shm_threads < <(memory "$XS_APP_PID")
echo "shared-memory frames: RSS $shm_rss kB ($(memory_kinds "$XS_APP_PID")), $shm_threads threads"
[ "$shm_threads" -lt "$renderer_threads" ] && [ "$shm_rss" -lt "$renderer_rss" ] ||
  { echo "FAIL: the shared-memory frames cost no less than the renderer" >&2; exit 1; }
read -r odd colours < <(python3 "$here/xwd_crisp.py" "$XS_TMP/screen.xwd" \
  "$XS_WIN_X" "$XS_WIN_Y" "$XS_WIN_W" "$XS_WIN_H" "$output_scale") || exit 1
[ "$odd" -eq 0 ] ||
  { echo "FAIL: the screen is blurred: $odd pixels differ within their ${output_scale}x$output_scale block, $colours colours" >&2; exit 1; }
echo "the screen is crisp at scale $output_scale: $colours colours, every block of one"
read -r differ < <(python3 "$here/xwd_same.py" "$XS_TMP/screen.xwd" "$XS_TMP/renderer.xwd" \
  "$XS_WIN_X" "$XS_WIN_Y" "$XS_WIN_W" "$XS_WIN_H") || exit 1
[ "$differ" -eq 0 ] || { echo "FAIL: $differ pixels differ from the renderer's screen" >&2; exit 1; }
echo "the screen is the renderer's, pixel for pixel"

# A receive that waits for its "G": the editor sleeps until a byte or an
# event comes. Its context switches over a few seconds of the wait.
switches() {
  awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n }' "/proc/$XS_APP_PID/status"
}
xs_keys minus
sleep 1
seconds=3
before=$(switches)
sleep "$seconds"
after=$(switches)
rate=$(( (after - before) / seconds ))
echo "a waiting receive: $rate wake-ups a second"
[ "$rate" -lt "$max_wakeups" ] ||
  { echo "FAIL: a waiting receive wakes $rate times a second (at most $max_wakeups expected)" >&2; exit 1; }
# A key ends it and the editor goes on: Esc then asks the exit question.
xs_keys space
sleep 0.5
xs_keys Escape
xs_await_pixel 300 150 "255 255 255" "the key did not end the receive" || exit 1
xs_keys n
xs_await_pixel 300 150 "0 0 0" "the exit question stayed" || exit 1
echo "a key ends a waiting receive"

xs_keys minus
sleep 1
peer give || exit 1
xs_await_pixel 84 95 "255 255 85" "the received picture is not on the canvas" || exit 1
echo "received a whole picture"
echo quit >&"${PEER[1]}"

quit_editor || exit 1
echo "PASS"
