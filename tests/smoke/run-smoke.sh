#!/usr/bin/env bash
# run-smoke.sh TELMIX RESOURCE: the real program in a real (virtual) X window,
# driven as a user would: the close button ends the title picture and asks the
# exit question on the editing screen, which is checked on screen; the close
# button asks and cancels; Esc and Enter confirm the exit.
set -u
if [ $# -ne 2 ]; then
  echo "usage: run-smoke.sh TELMIX-BINARY RESOURCE-FILE" >&2
  exit 2
fi
binary=$(realpath "$1")
resource=$(realpath "$2")
source "$(dirname "$0")/xsession.sh"
trap xs_cleanup EXIT

xs_require_tools || exit 1
xs_start_xvfb || exit 1
xs_start_telmix "$binary" "$resource" || exit 1
xs_wait_window || exit 1
echo "window ${XS_WIN_W}x${XS_WIN_H} at ${XS_WIN_X},${XS_WIN_Y} on $DISPLAY"

# Xvfb has no GPU: by default the window is painted from its surface and no
# OpenGL is loaded at all; the renderer, asked for, says that it is slow here.
gl_libraries=$(grep -c -E 'libGL|_dri\.so|libgallium' "/proc/$XS_APP_PID/maps")
case "${TELMIX_PRESENT:-}" in
  "")
    [ "$gl_libraries" -eq 0 ] ||
      { grep -E 'libGL|_dri\.so|libgallium' "/proc/$XS_APP_PID/maps" >&2; echo "FAIL: OpenGL loaded without a GPU" >&2; exit 1; }
    echo "no OpenGL loaded" ;;
  renderer)
    grep -q "slow" "$XS_APP_DIR/stderr" ||
      { echo "FAIL: the renderer without a GPU did not say that it is slow" >&2; exit 1; }
    echo "the renderer says: $(grep slow "$XS_APP_DIR/stderr")" ;;
esac

# The title picture waits for a key, a click or the close button, which
# brings the editing screen with the exit question.
sleep 1
python3 "$(dirname "$0")/xclose.py" "$XS_WID" || exit 1

# The separator bar above the message box: (0,410)-(639,412) in light grey.
grey="170 170 170"
xs_await_pixel 320 411 "$grey" "no editing screen" || exit 1
for x in 0 639; do
  [ "$(xs_logical_pixel "$x" 410)" = "$grey" ] ||
    { echo "FAIL: the separator bar does not reach ($x,410)" >&2; exit 1; }
done
echo "editing screen shown"
xs_await_pixel 300 150 "255 255 255" "no exit question after the close button during the title" || exit 1
xs_keys Escape
xs_await_pixel 300 150 "0 0 0" "Esc did not answer the exit question" || exit 1
echo "close button during the title: the exit question on the editing screen"

# The window's close button asks the exit question; pressed again, it is the
# question's cancel, and the question does not come back.
python3 "$(dirname "$0")/xclose.py" "$XS_WID" || exit 1
xs_await_pixel 300 150 "255 255 255" "no exit question after the close button" || exit 1
python3 "$(dirname "$0")/xclose.py" "$XS_WID" || exit 1
xs_await_pixel 300 150 "0 0 0" "the close button did not cancel the question" || exit 1
sleep 1
[ "$(xs_logical_pixel 300 150)" = "0 0 0" ] ||
  { echo "FAIL: the exit question came back after its cancel" >&2; exit 1; }
echo "close button: asks, and cancels the question"

# Esc asks for confirmation (its frame is white), Enter confirms.
xs_keys Escape
xs_await_pixel 300 150 "255 255 255" "no exit confirmation" || exit 1
xs_keys Return
xs_wait_exit 15 || { cat "$XS_APP_DIR/stderr" >&2; exit 1; }
if [ "$XS_APP_STATUS" -ne 0 ]; then
  cat "$XS_APP_DIR/stderr" >&2
  echo "FAIL: the program ended with status $XS_APP_STATUS" >&2
  exit 1
fi
if [ ! -s "$XS_APP_DIR/stdout" ]; then
  echo "FAIL: the program printed no exit text" >&2
  exit 1
fi
echo "exit text:"
sed 's/^/  /' "$XS_APP_DIR/stdout"
echo "PASS"
