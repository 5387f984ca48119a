#!/usr/bin/env bash
# run-drop-smoke.sh TELMIX RESOURCE XDND-DROP: files dropped on the real window
# by the test's own XDND source (xdnd_drop.cpp), as a file manager drops
# them: the window says it is XDND-aware (version 5) and the drop a success,
# and the picture opens on the editing screen; of two files the first opens
# and the message box says so.
set -u
if [ $# -ne 3 ]; then
  echo "usage: run-drop-smoke.sh TELMIX-BINARY RESOURCE-FILE XDND-DROP" >&2
  exit 2
fi
binary=$(realpath "$1")
resource=$(realpath "$2")
dropper=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
trap xs_cleanup EXIT

xs_require_tools || exit 1
xs_start_xvfb || exit 1
xs_start_telmix "$binary" "$resource" || exit 1
xs_wait_window || exit 1
# The pictures lie in a folder whose name needs escaping in a URI.
pics="$XS_APP_DIR/my pics"
mkdir -p "$pics" || exit 1
{ printf 'P1 131 64\n'; yes 1 | head -n 8384; } > "$pics/ink.pbm"
python3 "$here/../scenarios/make-grob.py" text "$pics/PATTERN.GRB" || exit 1

sleep 1
xs_keys space
xs_await_pixel 320 411 "170 170 170" "no editing screen" || exit 1
# Cell (0, 0) of the canvas at (44, 55), cell (1, 0) at (48, 55): ink is yellow.
ink="255 255 85" paper="0 0 0"
[ "$(xs_logical_pixel 48 55)" = "$paper" ] || { echo "FAIL: the canvas is not blank at the start" >&2; exit 1; }

"$dropper" "$XS_WID" "$pics/ink.pbm" || { echo "FAIL: the drop of one file did not succeed" >&2; exit 1; }
xs_await_pixel 48 55 "$ink" "the dropped picture did not open" || exit 1
echo "one file dropped: the picture opened"

"$dropper" "$XS_WID" "$pics/PATTERN.GRB" "$pics/ink.pbm" ||
  { echo "FAIL: the drop of two files did not succeed" >&2; exit 1; }
xs_await_pixel 48 55 "$paper" "the first of two dropped files did not open" || exit 1
[ "$(xs_logical_pixel 44 55)" = "$ink" ] || { echo "FAIL: the pattern's cell (0, 0) is not ink" >&2; exit 1; }
xs_await_pixel 0 423 "255 255 255" "no message box for the second file" || exit 1
xs_keys space
xs_await_pixel 0 423 "0 0 0" "the message box stayed after a key" || exit 1
echo "two files dropped: the first opened, the message box said so"
echo "PASS"
