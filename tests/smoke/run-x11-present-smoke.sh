#!/usr/bin/env bash
# run-x11-present-smoke.sh TELMIX RESOURCE: the three ways a frame reaches an
# X11 window show every screen alike, pixel for pixel: by default (the server
# scales frames it reads from shared memory at the screen's size), through
# the window's surface (TELMIX_PRESENT=surface) and through SDL's renderer
# (TELMIX_PRESENT=renderer). Each way shows the editing screen, the exit
# question, the window shrunk below the screen's size (which the default way
# leaves to the surface), the screen once on black in a larger window, and
# the window grown again; the shots of the window are
# compared with the surface's (the renderer's shrunk window excepted).
set -u
if [ $# -ne 2 ]; then
  echo "usage: run-x11-present-smoke.sh TELMIX-BINARY RESOURCE-FILE" >&2
  exit 2
fi
binary=$(realpath "$1")
resource=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
trap '[ -n "${X11_PRESENT_SHOTS:-}" ] && cp "$XS_TMP"/*.xwd "$X11_PRESENT_SHOTS"/; xs_cleanup' EXIT

xs_require_tools || exit 1
xs_start_xvfb || exit 1

# The window's place on the screen now: sets XS_WIN_X .. XS_WIN_H.
window_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$XS_WID")"
  XS_WIN_X=$X XS_WIN_Y=$Y XS_WIN_W=$WIDTH XS_WIN_H=$HEIGHT
}

# A dump of the screen into $XS_TMP/WAY-WHAT.xwd, with the window's place
# beside it in WAY-WHAT.place.
shoot() {
  local name="$XS_TMP/$1-$2"
  window_geometry
  xwd -root -silent >"$name.xwd" || { xs_fail "xwd failed"; return 1; }
  echo "$XS_WIN_X $XS_WIN_Y $XS_WIN_W $XS_WIN_H" >"$name.place"
}

# The screen's frames in shared memory at its own size (640 x 480 words),
# which only the default way makes: true when the program has them mapped.
frames_at_screen_size() {
  local range rest
  while read -r range rest; do
    [[ $rest == *SYSV* ]] && (( 16#${range#*-} - 16#${range%-*} == 640 * 480 * 4 )) && return 0
  done <"/proc/$XS_APP_PID/maps"
  return 1
}

run_way() {
  local way=$1
  if [ "$way" = default ]; then unset TELMIX_PRESENT; else export TELMIX_PRESENT=$way; fi
  xs_start_telmix "$binary" "$resource" || return 1
  xs_wait_window || return 1
  unset TELMIX_PRESENT
  sleep 1
  if [ "$way" = default ]; then
    frames_at_screen_size || { xs_fail "the default way has no frames at the screen's size"; return 1; }
  else
    ! frames_at_screen_size || { xs_fail "TELMIX_PRESENT=$way made the default way's frames"; return 1; }
  fi
  xs_keys space  # past the title picture
  xs_await_pixel 320 411 "170 170 170" "$way: no editing screen" || return 1
  sleep 0.5
  shoot "$way" editing || return 1
  xs_keys Escape
  xs_await_pixel 300 150 "255 255 255" "$way: no exit question" || return 1
  shoot "$way" question || return 1
  xs_keys n
  sleep 0.5
  xdotool windowsize "$XS_WID" 500 400
  sleep 1.5
  shoot "$way" shrunk || return 1
  xdotool windowsize "$XS_WID" 1000 800  # the screen once, on black
  sleep 1.5
  shoot "$way" boxed || return 1
  xdotool windowsize "$XS_WID" 1280 960
  sleep 1.5
  shoot "$way" grown || return 1
  xs_keys Escape
  sleep 0.5
  xs_keys Return
  xs_wait_exit 10 || return 1
  [ "$XS_APP_STATUS" -eq 0 ] || { cat "$XS_APP_DIR/stderr" >&2; xs_fail "$way: status $XS_APP_STATUS"; return 1; }
  echo "$way: shots taken"
}

for way in surface default renderer; do run_way "$way" || exit 1; done

# SDL's renderer shrinks the screen by a rounding of its own, unlike the
# surface's (which the default way shares); its shrunk window is not compared.
failed=0
for way in default renderer; do
  for what in editing question shrunk boxed grown; do
    [ "$way-$what" = renderer-shrunk ] && continue
    place=$(cat "$XS_TMP/surface-$what.place")
    [ "$(cat "$XS_TMP/$way-$what.place")" = "$place" ] ||
      { echo "FAIL: $way $what: the window lies at $(cat "$XS_TMP/$way-$what.place"), not $place" >&2; failed=1; continue; }
    # shellcheck disable=SC2086
    read -r differ < <(python3 "$here/xwd_same.py" "$XS_TMP/$way-$what.xwd" "$XS_TMP/surface-$what.xwd" $place) ||
      exit 1
    if [ "$differ" -ne 0 ]; then
      echo "FAIL: $way $what: $differ pixels differ from the surface's" >&2
      failed=1
    else
      echo "$way $what ($place): the surface's screen, pixel for pixel"
    fi
  done
done
exit $failed
