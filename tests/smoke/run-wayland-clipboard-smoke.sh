#!/usr/bin/env bash
# run-wayland-clipboard-smoke.sh TELMIX RESOURCE: the desktop's clipboard of
# a native Wayland client, under weston of the test's own, with wl-clipboard
# (wl-copy, wl-paste) as the other program, both ways and both types: Ctrl+C
# offers the picture as GROB text and image/png, which wl-paste reads; a GROB
# text and a PNG put there by wl-copy come into the Clipboard panel with
# Ctrl+V (a PNG only where the compositor lets it: not weston, see below);
# another program's copy ends the editor's offer.
set -u
if [ $# -ne 2 ]; then
  echo "usage: run-wayland-clipboard-smoke.sh TELMIX-BINARY RESOURCE-FILE" >&2
  exit 2
fi
binary=$(realpath "$1")
resource=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
for t in weston wl-copy wl-paste; do
  command -v "$t" >/dev/null 2>&1 ||
    { echo "SKIP: $t is not installed (Debian: weston wl-clipboard; see tools/install-deps.sh)"; exit 77; }
done
source "$here/xsession.sh"
trap xs_cleanup EXIT

xs_require_tools || exit 1
for t in pnmtopng pngtopnm pbmmake; do
  command -v "$t" >/dev/null 2>&1 || { echo "FAIL: missing $t (Debian: netpbm; see tools/install-deps.sh)" >&2; exit 1; }
done
xs_start_xvfb || exit 1
xs_start_weston 640 480 1 || exit 1
export WAYLAND_DISPLAY=$XS_WAYLAND_SOCKET
x_display=$DISPLAY
unset DISPLAY
# No X display for the editor. SDL loads Mesa's OpenGL with any Wayland
# window, whose allocations outlive its library: not leak-checked (the X11
# clipboard smoke checks the same code for leaks).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" xs_start_telmix "$binary" "$resource" || exit 1
export DISPLAY=$x_display
xs_use_weston_window
sleep 2
kill -0 "$XS_APP_PID" 2>/dev/null || { cat "$XS_APP_DIR/stderr" >&2; echo "FAIL: the program ended" >&2; exit 1; }
xs_keys space
xs_await_pixel 320 411 "170 170 170" "no editing screen" || exit 1

ink="255 255 255"    # colour 15: ink in the actual-size previews
paper="0 0 0"        # colour 0: paper there
panel_x=305 panel_y=326  # the Clipboard panel's top-left pixel
box_grey="170 170 170"   # the message box's face
clip_out() { timeout 10 wl-paste --no-newline "$@"; }
expect_panel() {  # X Y COLOUR WHAT: pixel (X, Y) of the clipboard's picture
  local got
  got=$(xs_logical_pixel $((panel_x + $1)) $((panel_y + $2))) || exit 1
  [ "$got" = "$3" ] || {  echo "FAIL: $4: clipboard pixel ($1,$2) shows $got, not $3" >&2; exit 1; }
}
# wl-copy takes the keyboard for its copy and gives it back; weston then
# tells the editor of the new selection.
clip_in() {
  timeout 10 wl-copy "$@" || { echo "FAIL: wl-copy $* failed" >&2; exit 1; }
  sleep 0.5
}
# Ctrl+V says what came in the message box until a key goes on.
paste_desktop() {
  xs_keys ctrl+v
  xs_await_pixel 400 440 "$box_grey" "no message box after Ctrl+V ($1)" || exit 1
  xs_keys space
  xs_await_pixel 400 440 "0 0 0" "the message box stayed after a key ($1)" || exit 1
}

# The empty clipboard: Ctrl+C gives the whole (blank) picture, 131 x 64.
xs_keys ctrl+c
sleep 0.5
types=$(clip_out --list-types) || { echo "FAIL: wl-paste found no selection" >&2; exit 1; }
for t in image/png "text/plain;charset=utf-8" text/plain UTF8_STRING; do
  grep -qx "$t" <<<"$types" || { echo "FAIL: the selection lacks $t: $types" >&2; exit 1; }
done
text=$(clip_out -t text/plain) || { echo "FAIL: wl-paste read no text" >&2; exit 1; }
[[ "$text" =~ ^GROB\ 131\ 64\ [0-9A-F]{2176}$ ]] || { echo "FAIL: the whole picture's text is: $text" >&2; exit 1; }
clip_out -t image/png >"$XS_TMP/whole.png" || { echo "FAIL: wl-paste read no image/png" >&2; exit 1; }
size=$(pngtopnm "$XS_TMP/whole.png" | head -c 20 | sed -n 2p)
[ "$size" = "131 64" ] || { echo "FAIL: the whole picture's PNG is \"$size\", not 131 x 64" >&2; exit 1; }
echo "Ctrl+C, clipboard empty: the whole picture as GROB 131 64 and a 131 x 64 PNG"

# A GROB text of 8 x 4 (rows FF, 10, 00, 08: the top row, then (0,1), then (7,3)).
grob="GROB 8 4 FF100008"
clip_in "$grob"
paste_desktop "a GROB text"
expect_panel 0 0 "$ink" "GROB text"; expect_panel 7 0 "$ink" "GROB text"
expect_panel 0 1 "$ink" "GROB text"; expect_panel 1 1 "$paper" "GROB text"
expect_panel 7 3 "$ink" "GROB text"; expect_panel 6 3 "$paper" "GROB text"
expect_panel 8 0 "$paper" "GROB text (past its width)"
echo "Ctrl+V of a GROB text: 8 x 4 in the Clipboard panel"

# Ctrl+C now gives that clipboard, at its own size, both ways.
xs_keys ctrl+c
sleep 0.5
text=$(clip_out -t "text/plain;charset=utf-8") || exit 1
[ "$text" = "$grob" ] || { echo "FAIL: Ctrl+C gave \"$text\", not \"$grob\"" >&2; exit 1; }
clip_out -t image/png | pngtopnm | pnmtopnm -plain >"$XS_TMP/clip.pnm" 2>/dev/null ||
  { echo "FAIL: the clipboard's PNG does not read" >&2; exit 1; }
got=$(awk 'NR == 2 { print } NR > 3 || (NR == 3 && $0 ~ / /) { for (i = 1; i <= NF; i++) printf "%d", $i == 0; print "" }' \
  "$XS_TMP/clip.pnm")
expected=$(printf '8 4\n11111111\n10000000\n00000000\n00000001')
[ "$got" = "$expected" ] || { echo "FAIL: the clipboard's PNG is"; cat "$XS_TMP/clip.pnm"; exit 1; } >&2
echo "Ctrl+C of an 8 x 4 clipboard: its GROB text and an 8 x 4 PNG"

# A PNG of wl-copy's: weston answers only the first data device a client
# made (SDL's own, which reads text only) and closes the pipes of the others
# unwritten, so under weston a picture cannot come in: refused with a reason,
# the clipboard kept. (Compositors that answer every data device, as wlroots
# and mutter do, give the picture.)
pbmmake -white 16 16 | pnmtopng >"$XS_TMP/white.png"
clip_in --type image/png <"$XS_TMP/white.png"
xs_keys ctrl+v
xs_await_pixel 400 440 "$box_grey" "no message box after Ctrl+V of a PNG" || exit 1
xs_keys space
expect_panel 0 0 "$ink" "a PNG under weston leaves the clipboard as it was"
echo "Ctrl+V of a PNG under weston: refused in the message box, the clipboard kept"

# Another program's copy ends the offer; a paste then takes what it put.
xs_keys ctrl+c
sleep 0.5
clip_in "no picture here"
xs_keys ctrl+v
xs_await_pixel 400 440 "$box_grey" "no message box after Ctrl+V of plain text" || exit 1
xs_keys space
expect_panel 0 0 "$ink" "plain text leaves the clipboard as it was"
echo "Ctrl+V of a text that is no GROB: refused in the message box, the clipboard kept"

xs_keys Escape
xs_await_pixel 300 150 "255 255 255" "no exit confirmation" || exit 1
xs_keys Return
xs_wait_exit 15 || { cat "$XS_APP_DIR/stderr" >&2; exit 1; }
[ "$XS_APP_STATUS" -eq 0 ] || { cat "$XS_APP_DIR/stderr" >&2; echo "FAIL: status $XS_APP_STATUS" >&2; exit 1; }
echo "PASS"
