# Shared by the smoke test and the idle benchmark: a private X server, the
# real program in a folder of its own, its window, screenshots and CPU time.
# Source it; every function reports a failure on standard error and returns 1.

xs_fail() { echo "FAIL: $*" >&2; return 1; }

xs_require_tools() {
  local t missing=()
  for t in Xvfb xdotool xwd python3; do
    command -v "$t" >/dev/null 2>&1 || missing+=("$t")
  done
  [ ${#missing[@]} -eq 0 ] ||
    xs_fail "missing ${missing[*]} (Debian: xvfb xdotool x11-apps python3; see tools/install-deps.sh)"
}

# Starts Xvfb on a free display (1280 x 1024, 24 bits); sets DISPLAY and XS_XVFB_PID.
# XS_XVFB_ARGS, when set, are further options for it.
xs_start_xvfb() {
  XS_TMP=$(mktemp -d "${TMPDIR:-/tmp}/telmix-x.XXXXXX") || return 1
  # shellcheck disable=SC2086
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp ${XS_XVFB_ARGS:-} 3>"$XS_TMP/display" \
    >"$XS_TMP/xvfb.log" 2>&1 &
  XS_XVFB_PID=$!
  local i
  for i in $(seq 100); do
    [ -s "$XS_TMP/display" ] && break
    kill -0 "$XS_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$XS_TMP/display" ] || { cat "$XS_TMP/xvfb.log" >&2; xs_fail "Xvfb did not start"; return 1; }
  export DISPLAY=":$(head -n1 "$XS_TMP/display")"
}

# Runs BINARY in a new folder beside a copy of RESOURCE; sets XS_APP_PID, XS_APP_DIR.
# Standard output goes to $XS_APP_DIR/stdout, standard error to $XS_APP_DIR/stderr.
xs_start_telmix() {
  local binary=$1 resource=$2
  [ -x "$binary" ] || { xs_fail "no program at $binary"; return 1; }
  [ -f "$resource" ] || { xs_fail "no resource file at $resource"; return 1; }
  XS_APP_DIR="$XS_TMP/run"
  mkdir -p "$XS_APP_DIR" && cp "$resource" "$XS_APP_DIR/TELMIX.TLX" || return 1
  # SDL opens the D-Bus library, which keeps allocations to the end.
  local here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  (cd "$XS_APP_DIR" &&
    exec env LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
      "$binary" "${@:3}" >stdout 2>stderr) &
  XS_APP_PID=$!
}

# Waits for the program's window; sets XS_WID, XS_WIN_X, XS_WIN_Y, XS_WIN_W, XS_WIN_H.
xs_wait_window() {
  XS_WID=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$XS_APP_PID" --name 'Telmix( - |$)' 2>/dev/null | head -n1)
  [ -n "$XS_WID" ] || { xs_fail "no Telmix window appeared"; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$XS_WID")"
  XS_WIN_X=$X XS_WIN_Y=$Y XS_WIN_W=$WIDTH XS_WIN_H=$HEIGHT
  # No window manager: give the window the keyboard.
  timeout 5 xdotool windowfocus "$XS_WID" >/dev/null 2>&1 || true
}

# Sends keys (xdotool names) to the program.
xs_keys() { xdotool key --delay 50 "$@"; }

# The screen colour of logical pixel (X, Y) of the 640 x 480 picture, as "R G B",
# from a dump of the whole screen. The window shows the picture scaled by the
# largest whole factor that fits, centred.
xs_logical_pixel() {
  local lx=$1 ly=$2 scale ox oy
  scale=$(( XS_WIN_W / 640 < XS_WIN_H / 480 ? XS_WIN_W / 640 : XS_WIN_H / 480 ))
  [ "$scale" -ge 1 ] || { xs_fail "window ${XS_WIN_W}x${XS_WIN_H} is smaller than 640x480"; return 1; }
  ox=$(( XS_WIN_X + (XS_WIN_W - 640 * scale) / 2 ))
  oy=$(( XS_WIN_Y + (XS_WIN_H - 480 * scale) / 2 ))
  xwd -root -silent >"$XS_TMP/screen.xwd" || { xs_fail "xwd failed"; return 1; }
  python3 "$(dirname "${BASH_SOURCE[0]}")/xwd_pixel.py" "$XS_TMP/screen.xwd" \
    $(( ox + lx * scale + scale / 2 )) $(( oy + ly * scale + scale / 2 ))
}

# Waits until logical pixel (X, Y) shows "R G B", for a few seconds at most;
# WHAT names the step in the failure message.
xs_await_pixel() {
  local x=$1 y=$2 want=$3 got=""
  for _ in $(seq 40); do
    got=$(xs_logical_pixel "$x" "$y") || return 1
    [ "$got" = "$want" ] && return 0
    sleep 0.25
  done
  xs_fail "$4: ($x,$y) shows $got, not $want"
}

# User plus system CPU time of the program so far, in clock ticks.
xs_cpu_ticks() {
  [ -r "/proc/$XS_APP_PID/stat" ] || { xs_fail "the program is no longer running"; return 1; }
  # Fields after the command name (which is in parentheses): utime is 14, stime 15.
  sed 's/^.*) //' "/proc/$XS_APP_PID/stat" | awk '{ print $12 + $13 }'
}

# Waits up to SECONDS for the program to end; sets XS_APP_STATUS.
xs_wait_exit() {
  local seconds=$1 i
  for i in $(seq $(( seconds * 10 ))); do
    kill -0 "$XS_APP_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$XS_APP_PID" 2>/dev/null; then
    xs_fail "the program did not end within $seconds s"
    return 1
  fi
  wait "$XS_APP_PID"
  XS_APP_STATUS=$?
}

# Starts the serial peer SCRIPT (a Python program that makes a line and
# prints its device) as the coprocess PEER; sets XS_PEER_PID and
# XS_PEER_DEVICE. xs_cleanup ends it.
xs_start_peer() {
  coproc PEER { exec python3 "$1"; }
  XS_PEER_PID=$PEER_PID
  read -r -t 10 XS_PEER_DEVICE <&"${PEER[0]}" || { xs_fail "the peer made no line"; return 1; }
}

# Starts weston inside the Xvfb of xs_start_xvfb, drawing with the CPU
# (pixman), its kiosk shell giving the one client the whole output of W x H
# points at SCALE; further options go to weston. Its window on the X screen
# gives weston a seat: xdotool's keys into it reach the client. Sets
# XDG_RUNTIME_DIR, XS_WAYLAND_SOCKET, XS_WESTON_PID and XS_WESTON_WINDOW;
# xs_cleanup ends it.
xs_start_weston() {
  local w=$1 h=$2 scale=$3
  shift 3
  command -v weston >/dev/null 2>&1 || { xs_fail "weston is not installed (Debian: weston)"; return 1; }
  export XDG_RUNTIME_DIR="$XS_TMP/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR" || return 1
  XS_WAYLAND_SOCKET=telmix-wayland
  weston --backend=x11-backend.so --use-pixman --shell=kiosk-shell.so --no-config --idle-time=0 \
    --socket="$XS_WAYLAND_SOCKET" --width="$w" --height="$h" --scale="$scale" "$@" \
    --log="$XS_TMP/weston.log" >/dev/null 2>&1 &
  XS_WESTON_PID=$!
  for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$XS_WAYLAND_SOCKET" ] && break
    kill -0 "$XS_WESTON_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -S "$XDG_RUNTIME_DIR/$XS_WAYLAND_SOCKET" ] ||
    { cat "$XS_TMP/weston.log" >&2; xs_fail "weston did not start"; return 1; }
  XS_WESTON_WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --class '^Weston Compositor$' 2>/dev/null | head -n1)
  [ -n "$XS_WESTON_WINDOW" ] || { xs_fail "weston showed no window"; return 1; }
}

# The screen's place on the X screen is weston's window: the logical pixel
# lookups measure it. Gives it the X keyboard.
xs_use_weston_window() {
  XS_WID=$XS_WESTON_WINDOW
  eval "$(xdotool getwindowgeometry --shell "$XS_WID")"
  XS_WIN_X=$X XS_WIN_Y=$Y XS_WIN_W=$WIDTH XS_WIN_H=$HEIGHT
  timeout 5 xdotool windowfocus "$XS_WID" >/dev/null 2>&1 || true
}

# Ends whatever is still running and removes the temporary folder.
xs_cleanup() {
  [ -n "${XS_PEER_PID:-}" ] && kill "$XS_PEER_PID" 2>/dev/null
  [ -n "${XS_APP_PID:-}" ] && kill "$XS_APP_PID" 2>/dev/null && wait "$XS_APP_PID" 2>/dev/null
  [ -n "${XS_WESTON_PID:-}" ] && kill "$XS_WESTON_PID" 2>/dev/null && wait "$XS_WESTON_PID" 2>/dev/null
  [ -n "${XS_XVFB_PID:-}" ] && kill "$XS_XVFB_PID" 2>/dev/null && wait "$XS_XVFB_PID" 2>/dev/null
  [ -n "${XS_TMP:-}" ] && rm -rf "$XS_TMP"
  return 0
}
