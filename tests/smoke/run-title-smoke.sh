#!/usr/bin/env bash
# run-title-smoke.sh TELMIX RESOURCE: the window's title as the desktop reads
# it (xdotool getwindowname) names the file Ctrl+S writes and marks changes
# not saved there, the mouse-capture words after it.
set -u
if [ $# -ne 2 ]; then
  echo "usage: run-title-smoke.sh TELMIX-BINARY RESOURCE-FILE" >&2
  exit 2
fi
binary=$(realpath "$1")
resource=$(realpath "$2")
source "$(dirname "$0")/xsession.sh"
trap xs_cleanup EXIT

# Waits until the window's title starts with WANT, for a few seconds at most.
await_title() {
  local want=$1 got=""
  for _ in $(seq 40); do
    got=$(xdotool getwindowname "$XS_WID") || return 1
    [ "${got#"$want - "}" != "$got" ] && { echo "title: $got"; return 0; }
    sleep 0.25
  done
  xs_fail "$2: the title is \"$got\", not \"$want - ...\""
}

xs_require_tools || exit 1
xs_start_xvfb || exit 1
# A picture with ink in its first row, so that an arrow scroll changes it.
mkdir -p "$XS_TMP/run"
{ printf '%%%%HP: T(1)A(D)F(.);\r\nGROB 131 64 F'; printf '0%.0s' $(seq 31); printf '80'
  for _ in $(seq 63); do printf '0%.0s' $(seq 32); printf '80'; done; printf '\r\n'; } > "$XS_TMP/run/PIC.GRB"
xs_start_telmix "$binary" "$resource" PIC.GRB || exit 1
xs_wait_window || exit 1
sleep 1
xs_keys space
xs_await_pixel 320 411 "170 170 170" "no editing screen" || exit 1
saved=$(cat "$XS_TMP/run/PIC.GRB")

await_title "PIC.GRB - Telmix" "telmix PIC.GRB" || exit 1
xs_keys Down
await_title "*PIC.GRB - Telmix" "a scroll" || exit 1
xs_keys ctrl+z
await_title "PIC.GRB - Telmix" "undo back to the file's picture" || exit 1
# The capture words stay after the file's.
case "$(xdotool getwindowname "$XS_WID")" in
  *"mouse"*) ;;
  *) echo "FAIL: the title lost the mouse-capture words" >&2; exit 1 ;;
esac
xs_keys Down
await_title "*PIC.GRB - Telmix" "a scroll again" || exit 1
xs_keys ctrl+s
await_title "PIC.GRB - Telmix" "after Ctrl+S" || exit 1
[ "$(cat "$XS_TMP/run/PIC.GRB")" != "$saved" ] || { echo "FAIL: Ctrl+S did not write PIC.GRB" >&2; exit 1; }

xs_keys Escape
xs_await_pixel 300 150 "255 255 255" "no exit question" || exit 1
xs_keys Return
xs_wait_exit 15 || { cat "$XS_APP_DIR/stderr" >&2; exit 1; }
echo "title: the file and its unsaved changes"
