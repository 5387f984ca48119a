#!/usr/bin/env bash
# run-device-change-smoke.sh TELMIX RESOURCE: Kermit sends through the real
# window to gkermit behind socat, whose pseudo-terminal is made again between
# two sends (socat ends with gkermit, as a calculator's emulator restarted or
# an adapter plugged back) and removed in the middle of a third: every send
# after a new device works at its first try, and the one cut short says so
# in the message box until a key.
set -u
if [ $# -ne 2 ]; then
  echo "usage: run-device-change-smoke.sh TELMIX-BINARY RESOURCE-FILE" >&2
  exit 2
fi
binary=$(realpath "$1")
resource=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
socat_pid=""
cleanup() {
  [ -n "$socat_pid" ] && kill "$socat_pid" 2>/dev/null
  xs_cleanup
}
trap cleanup EXIT

xs_require_tools || exit 1
for t in socat gkermit; do
  command -v "$t" >/dev/null 2>&1 || { echo "FAIL: missing $t (see tools/install-deps.sh)" >&2; exit 1; }
done
xs_start_xvfb || exit 1
device=$XS_TMP/com2
mkdir -p "$XS_TMP/config/telmix" && echo "link = kermit" > "$XS_TMP/config/telmix/telmix.conf"
export XDG_CONFIG_HOME=$XS_TMP/config TELMIX_COM2=$device

# A new pseudo-terminal at the port's path with COMMAND at its other end,
# started when the editor opens it; socat ends with COMMAND.
new_line() {
  local folder=$1 command=$2
  mkdir -p "$folder"
  (cd "$folder" && exec socat PTY,link="$device",rawer,wait-slave SYSTEM:"$command",pty,rawer,setsid,ctty 2>socat.txt) &
  socat_pid=$!
  for _ in $(seq 100); do [ -e "$device" ] && return 0; sleep 0.05; done
  echo "FAIL: socat made no line" >&2
  return 1
}
# Waits (30 s at most) for socat, and so the line, to end.
line_ended() {
  for _ in $(seq 300); do kill -0 "$socat_pid" 2>/dev/null || { wait "$socat_pid"; socat_pid=""; return 0; }; sleep 0.1; done
  echo "FAIL: $1" >&2
  return 1
}
# gkermit received the picture, whole: the GROB file that S saves.
received() {
  [ -s "$1/PIC" ] && [ "$(head -c 5 "$1/PIC")" = "%%HP:" ] && [ "$(wc -c < "$1/PIC")" -eq 2211 ] ||
    { echo "FAIL: $2" >&2; ls -l "$1" >&2; return 1; }
}

xs_start_telmix "$binary" "$resource" || exit 1
xs_wait_window || exit 1
sleep 1
xs_keys space
xs_await_pixel 320 411 "170 170 170" "no editing screen" || exit 1

new_line "$XS_TMP/first" "gkermit -q -r -i -P -w" || exit 1
xs_keys plus
line_ended "the first send did not end" || exit 1
received "$XS_TMP/first" "the first send did not arrive" || exit 1
echo "sent on the first line"

# socat made the line again: a new device at the same path.
new_line "$XS_TMP/second" "gkermit -q -r -i -P -w" || exit 1
xs_keys plus
line_ended "the send on the new line did not end" || exit 1
received "$XS_TMP/second" "the send on the new line failed at its first try" || exit 1
echo "sent on the line made again, at the first try"

# A calculator that never answers, whose line goes in the middle of the send:
# a clear failure in the message box, held until a key.
new_line "$XS_TMP/third" "sleep 60" || exit 1
xs_keys plus
sleep 2
kill "$socat_pid" && wait "$socat_pid" 2>/dev/null
socat_pid=""
xs_await_pixel 2 430 "170 170 170" "the line that went is not said in the message box" || exit 1
xs_keys space
xs_await_pixel 2 430 "0 0 0" "the message box stayed after the key" || exit 1
echo "a line removed during a send is said"

new_line "$XS_TMP/fourth" "gkermit -q -r -i -P -w" || exit 1
xs_keys plus
line_ended "the send after the removed line did not end" || exit 1
received "$XS_TMP/fourth" "the send after the removed line failed at its first try" || exit 1
echo "sent on the line made again after it went during a send"

sleep 1.5  # the send's message goes after a second
xs_keys Escape
xs_await_pixel 300 150 "255 255 255" "no exit confirmation" || exit 1
xs_keys Return
xs_wait_exit 15 || { cat "$XS_APP_DIR/stderr" >&2; exit 1; }
[ "$XS_APP_STATUS" -eq 0 ] || { cat "$XS_APP_DIR/stderr" >&2; echo "FAIL: status $XS_APP_STATUS" >&2; exit 1; }
echo "PASS"
