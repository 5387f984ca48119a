#!/usr/bin/env bash
# run-no-display.sh TELMIX RESOURCE: the real program started with no display
# to show on (no DISPLAY, no WAYLAND_DISPLAY) must say so at once and end,
# instead of waiting in a window nobody sees. A driver the user chose by name
# (SDL_VIDEODRIVER) is taken as a display.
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

# The guard only keeps a hanging program from hanging the test.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 "$binary" >stdout 2>stderr
status=$?
if [ "$status" -ne 0 ]; then
  cat stderr >&2
  echo "FAIL: with no display the program ended with status $status (124: it was still waiting)" >&2
  exit 1
fi
expected=$(printf '%s\n%s' "Telmix v1.0 - GROB editor for the HP48 - (c) 2026 Telmix team." \
  "VGA and mouse are obligatory... Sorry...")
if [ "$(cat stdout)" != "$expected" ]; then
  echo "FAIL: with no display the program printed:" >&2
  cat stdout >&2
  exit 1
fi
echo "no display: the title line and the message, status 0"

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
