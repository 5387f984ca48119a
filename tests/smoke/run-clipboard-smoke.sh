#!/usr/bin/env bash
# run-clipboard-smoke.sh TELMIX RESOURCE: the desktop's clipboard with xclip
# as the other program, both ways and both types: a GROB text and a PNG put
# there by xclip come into the Clipboard panel with Ctrl+V; Ctrl+C puts the
# clipboard (or, empty, the whole picture) there as GROB text and image/png,
# which xclip reads back, TARGETS included.
set -u
if [ $# -ne 2 ]; then
  echo "usage: run-clipboard-smoke.sh TELMIX-BINARY RESOURCE-FILE" >&2
  exit 2
fi
binary=$(realpath "$1")
resource=$(realpath "$2")
source "$(dirname "$0")/xsession.sh"
trap xs_cleanup EXIT

xs_require_tools || exit 1
for t in xclip pnmtopng pngtopnm pbmmake pgmnoise pnmcat; do
  command -v "$t" >/dev/null 2>&1 || { echo "FAIL: missing $t (Debian: xclip netpbm; see tools/install-deps.sh)" >&2; exit 1; }
done
xs_start_xvfb || exit 1
xs_start_telmix "$binary" "$resource" || exit 1
xs_wait_window || exit 1
sleep 1
xs_keys space
xs_await_pixel 320 411 "170 170 170" "no editing screen" || exit 1

ink="255 255 255"    # colour 15: ink in the actual-size previews
paper="0 0 0"        # colour 0: paper there
panel_x=305 panel_y=326  # the Clipboard panel's top-left pixel
box_grey="170 170 170"   # the message box's face
clip_out() { timeout 10 xclip -selection clipboard -o "$@"; }
clip_in() { timeout 10 xclip -selection clipboard "$@"; }
expect_panel() {  # X Y COLOUR WHAT: pixel (X, Y) of the clipboard's picture
  local got
  got=$(xs_logical_pixel $((panel_x + $1)) $((panel_y + $2))) || exit 1
  [ "$got" = "$3" ] || { echo "FAIL: $4: clipboard pixel ($1,$2) shows $got, not $3" >&2; exit 1; }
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
targets=$(clip_out -t TARGETS) || { echo "FAIL: xclip got no TARGETS" >&2; exit 1; }
for t in image/png UTF8_STRING STRING TARGETS; do
  grep -qx "$t" <<<"$targets" || { echo "FAIL: TARGETS lacks $t: $targets" >&2; exit 1; }
done
text=$(clip_out) || { echo "FAIL: xclip read no text" >&2; exit 1; }
[[ "$text" =~ ^GROB\ 131\ 64\ [0-9A-F]{2176}$ ]] || { echo "FAIL: the whole picture's text is: $text" >&2; exit 1; }
clip_out -t image/png >"$XS_TMP/whole.png" || { echo "FAIL: xclip read no image/png" >&2; exit 1; }
size=$(pngtopnm "$XS_TMP/whole.png" | head -c 20 | sed -n 2p)
[ "$size" = "131 64" ] || { echo "FAIL: the whole picture's PNG is \"$size\", not 131 x 64" >&2; exit 1; }
echo "Ctrl+C, clipboard empty: the whole picture as GROB 131 64 and a 131 x 64 PNG; TARGETS offered"

# A GROB text of 8 x 4 (rows FF, 10, 00, 08: the top row, then (0,1), then (7,3)).
grob="GROB 8 4 FF100008"
printf '%s\n' "$grob" | clip_in -i || { echo "FAIL: xclip -i failed" >&2; exit 1; }
paste_desktop "a GROB text"
expect_panel 0 0 "$ink" "GROB text"; expect_panel 7 0 "$ink" "GROB text"
expect_panel 0 1 "$ink" "GROB text"; expect_panel 1 1 "$paper" "GROB text"
expect_panel 7 3 "$ink" "GROB text"; expect_panel 6 3 "$paper" "GROB text"
expect_panel 8 0 "$paper" "GROB text (past its width)"
echo "Ctrl+V of a GROB text: 8 x 4 in the Clipboard panel"

# Ctrl+C now gives that clipboard, at its own size, both ways.
xs_keys ctrl+c
sleep 0.5
text=$(clip_out) || exit 1
[ "$text" = "$grob" ] || { echo "FAIL: Ctrl+C gave \"$text\", not \"$grob\"" >&2; exit 1; }
clip_out -t image/png | pngtopnm | pnmtopnm -plain >"$XS_TMP/clip.pnm" 2>/dev/null ||
  { echo "FAIL: the clipboard's PNG does not read" >&2; exit 1; }
# Its size, then a row a line, ink (black, level 0) as 1.
got=$(awk 'NR == 2 { print } NR > 3 || (NR == 3 && $0 ~ / /) { for (i = 1; i <= NF; i++) printf "%d", $i == 0; print "" }' \
  "$XS_TMP/clip.pnm")
expected=$(printf '8 4\n11111111\n10000000\n00000000\n00000001')
[ "$got" = "$expected" ] || { echo "FAIL: the clipboard's PNG is"; cat "$XS_TMP/clip.pnm"; exit 1; } >&2
echo "Ctrl+C of an 8 x 4 clipboard: its GROB text and an 8 x 4 PNG"

# A PNG twice the editor's size, its left half black: fitted to 131 x 64.
pbmmake -black 131 128 >"$XS_TMP/left.pbm"
pbmmake -white 131 128 >"$XS_TMP/right.pbm"
pnmcat -lr "$XS_TMP/left.pbm" "$XS_TMP/right.pbm" | pnmtopng >"$XS_TMP/photo.png"
clip_in -t image/png -i "$XS_TMP/photo.png" || exit 1
paste_desktop "a PNG"
expect_panel 10 10 "$ink" "PNG"; expect_panel 64 63 "$ink" "PNG"
expect_panel 70 10 "$paper" "PNG"; expect_panel 130 63 "$paper" "PNG"
echo "Ctrl+V of a 262 x 128 PNG: fitted into the 131 x 64 Clipboard panel"

# A picture too large for one X property comes in pieces (INCR): a black
# half beside a half of noise, 2400 x 1200, some megabytes as a PNG.
pbmmake -black 1200 1200 >"$XS_TMP/black.pbm"
pgmnoise 1200 1200 >"$XS_TMP/noise.pgm"
pnmcat -lr "$XS_TMP/black.pbm" "$XS_TMP/noise.pgm" | pnmtopng >"$XS_TMP/large.png"
clip_in -t image/png -i "$XS_TMP/large.png" || exit 1
paste_desktop "a PNG in pieces"
expect_panel 10 10 "$ink" "large PNG"; expect_panel 60 60 "$ink" "large PNG"
echo "Ctrl+V of a $(stat -c %s "$XS_TMP/large.png")-byte PNG, in pieces: fitted"

# Another program's copy ends the offer; a paste then takes what it put.
xs_keys ctrl+c
sleep 0.5
printf 'no picture here' | clip_in -i || exit 1
xs_keys ctrl+v
xs_await_pixel 400 440 "$box_grey" "no message box after Ctrl+V of plain text" || exit 1
xs_keys space
expect_panel 10 10 "$ink" "plain text leaves the clipboard as it was"
echo "Ctrl+V of a text that is no GROB: refused in the message box, the clipboard kept"

# The editor takes the clipboard back, so that xclip's offer ends before the display.
xs_keys ctrl+c
xs_keys Escape
xs_await_pixel 300 150 "255 255 255" "no exit confirmation" || exit 1
xs_keys Return
xs_wait_exit 15 || { cat "$XS_APP_DIR/stderr" >&2; exit 1; }
[ "$XS_APP_STATUS" -eq 0 ] || { cat "$XS_APP_DIR/stderr" >&2; echo "FAIL: status $XS_APP_STATUS" >&2; exit 1; }
