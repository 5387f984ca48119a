#!/usr/bin/env bash
# run-pcx-smoke.sh TELMIX RESOURCE PCXGEN: the PCX import in the real window:
# F2, the name typed, the picture in the file's own colours, Escape, the
# notice in text mode, a key, and the editing screen again.
set -u
if [ $# -ne 3 ]; then
  echo "usage: run-pcx-smoke.sh TELMIX-BINARY RESOURCE-FILE PCXGEN" >&2
  exit 2
fi
binary=$(realpath "$1")
resource=$(realpath "$2")
pcxgen=$(realpath "$3")
source "$(dirname "$0")/xsession.sh"
trap xs_cleanup EXIT

xs_require_tools || exit 1
xs_start_xvfb || exit 1
xs_start_telmix "$binary" "$resource" || exit 1
xs_wait_window || exit 1
"$pcxgen" pcx "$XS_APP_DIR/PIC.PCX" > /dev/null || exit 1

sleep 1
xs_keys space
xs_await_pixel 320 411 "170 170 170" "no editing screen" || exit 1
xs_keys F2
xs_await_pixel 80 150 "255 255 255" "no name dialog" || exit 1
xdotool type --delay 50 PIC.PCX
xs_keys Return
# The ring in white, the ground and a colour block in the file's levels.
xs_await_pixel 100 100 "8 16 89" "no picture in its own colours" || exit 1
xs_await_pixel 287 231 "255 255 255" "no ring" || exit 1
xs_await_pixel 130 40 "48 162 178" "colour 3 is not the file's" || exit 1
echo "picture shown in its own colours"
xs_keys Escape
# Text mode: the notice's first letter, light grey on black.
xs_await_pixel 100 100 "0 0 0" "no notice" || exit 1
grey=0
for x in $(seq 88 100); do [ "$(xs_logical_pixel "$x" 190)" = "170 170 170" ] && grey=$((grey + 1)); done
[ "$grey" -gt 0 ] || { echo "FAIL: no notice text on row 10" >&2; exit 1; }
echo "notice shown"
xs_keys a
xs_await_pixel 320 411 "170 170 170" "no editing screen after the import" || exit 1
echo "PASS"
