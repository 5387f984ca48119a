#!/usr/bin/env bash
# run-no-display.sh TELMIX RESOURCE: the real program started with no display
# to show on (no DISPLAY, no WAYLAND_DISPLAY, or ones that are not there)
# must say so at once and end with status 1, instead of waiting in a window
# nobody sees; so must a start without TELMIX.TLX. A driver the user chose by
# name (SDL_VIDEODRIVER) is taken as a display.
set -u
if [ $# -ne 2 ]; then
  echo "usage: run-no-display.sh TELMIX-BINARY RESOURCE-FILE" >&2
  exit 2
fi
binary=$(realpath "$1")
resource=$(realpath "$2")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dir=$(mktemp -d "${TMPDIR:-/tmp}/telmix-nodisplay.XXXXXX") || exit 2
trap 'rm -rf "$dir"' EXIT
cp "$resource" "$dir/TELMIX.TLX" || exit 2
cd "$dir" || exit 2
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

title="Telmix v1.0 - GROB editor for the HP48 - (c) 2026 Telmix team."
# A start that cannot go on shows its designed text on standard output and
# ends with status 1, the reason on standard error, so that a launcher or a
# script sees the failure. The guard only keeps a hanging program from
# hanging the test.
# start_fails WHAT EXPECTED-STDOUT EXPECTED-LAST-STDERR-LINE ENV...
start_fails() {
  local what=$1 out=$2 err=$3
  shift 3
  env "$@" timeout 60 "$program" >stdout 2>stderr
  local status=$?
  if [ "$status" -ne 1 ]; then
    cat stderr >&2
    echo "FAIL: $what: the program ended with status $status, not 1 (124: it was still waiting)" >&2
    return 1
  fi
  if [ "$(cat stdout)" != "$out" ]; then
    echo "FAIL: $what: the program printed:" >&2
    cat stdout >&2
    return 1
  fi
  if [ "$(tail -n1 stderr)" != "$err" ]; then
    echo "FAIL: $what: standard error ends with \"$(tail -n1 stderr)\", not \"$err\"" >&2
    return 1
  fi
  echo "$what: the designed text, status 1, and on standard error: $err"
}
program=$binary
vga=$(printf '%s\n%s' "$title" "VGA and mouse are obligatory... Sorry...")
start_fails "no display" "$vga" "telmix: cannot start: no display to open the window on" \
  -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER || exit 1
# A display named that is not there: the window cannot open.
start_fails "no such display" "$vga" "telmix: cannot start: no display to open the window on" \
  -u SDL_VIDEODRIVER DISPLAY=:1999 WAYLAND_DISPLAY=telmix-no-such-socket || exit 1
# The program beside no resource file either (the build folder has one).
mkdir bin && cp "$binary" bin/telmix && mv TELMIX.TLX elsewhere.tlx || exit 2
program=$PWD/bin/telmix
start_fails "no TELMIX.TLX" "$(printf '%s\n%s' "$title" "Impossible to find TELMIX.TLX....")" \
  "telmix: cannot start: no TELMIX.TLX in this folder, beside the program or in share/telmix" \
  -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER || exit 1
mv elsewhere.tlx TELMIX.TLX || exit 2
program=$binary

# Named by the user, the memory-only driver is a display: the title picture
# waits for a key, and SIGTERM ends the program cleanly without the message.
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy timeout --preserve-status -s TERM 3 "$binary" >stdout 2>stderr
status=$?
if [ "$status" -ne 0 ] || [ -s stdout ]; then
  cat stdout stderr >&2
  echo "FAIL: with SDL_VIDEODRIVER=dummy the program ended with status $status and the output above" >&2
  exit 1
fi
echo "SDL_VIDEODRIVER=dummy: taken as a display"
echo "PASS"
