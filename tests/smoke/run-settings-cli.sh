#!/usr/bin/env bash
# run-settings-cli.sh TELMIX RESOURCE: the real program's settings file and
# options, with no display (so it ends at once after start-up, a failed
# start): a bad line of the file is named with its number and the program
# starts all the same; a bad option value ends it with status 1 and a
# message; --help lists the options.
set -u
binary=$(realpath "$1")
resource=$(realpath "$2")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dir=$(mktemp -d "${TMPDIR:-/tmp}/telmix-settings.XXXXXX") || exit 2
trap 'rm -rf "$dir"' EXIT
cp "$resource" "$dir/TELMIX.TLX" && cd "$dir" || exit 2
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export XDG_CONFIG_HOME=$dir/config
mkdir -p config/telmix
printf '# mine\nspeed = 2\nlink = kermit\n' > config/telmix/telmix.conf
fail() { echo "FAIL: $*" >&2; cat stdout stderr >&2; exit 1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 "$binary" "$@" >stdout 2>stderr; }

# With no display the start fails (status 1), after the settings were read.
run
[ $? -eq 1 ] && [ "$(tail -n1 stderr)" = "telmix: cannot start: no display to open the window on" ] ||
  fail "a bad line of the settings file stopped the program"
[ "$(head -n1 stderr)" = "telmix: $dir/config/telmix/telmix.conf:2: unknown key \"speed\"; line ignored" ] ||
  fail "the bad line was not named as expected"
grep -q "VGA and mouse are obligatory" stdout || fail "the program did not go on to its start-up"
echo "a bad line is named with its number, the rest counts"

: > config/telmix/telmix.conf
run --link zmodem
[ $? -eq 1 ] || fail "a bad --link value did not end the program with status 1"
[ "$(cat stderr)" = "telmix: --link: link is raw, kermit or xmodem, not \"zmodem\"" ] || fail "wrong message"
run --baud
[ $? -eq 1 ] && grep -q -- "--baud needs a value" stderr || fail "a missing value was not said"
run --link=xmodem --baud 2400 --com2 /dev/null --help
[ $? -eq 0 ] || fail "good options and --help did not end with status 0"
for option in "--link raw|kermit|xmodem" "--name NAME" "--mode ascii|binary" "--baud N" "--com1 .. --com4" \
              "--lpt1, --lpt2" "cups:QUEUE" "$dir/config/telmix/telmix.conf"; do
  grep -q -F -- "$option" stdout || fail "--help does not name $option"
done
echo "options: bad values said, --help lists them all"
echo "PASS"
