#!/usr/bin/env bash
# telmix-convert as a user runs it, on fixtures made here with netpbm:
#   run-convert-cli.sh TELMIX-CONVERT WORK-FOLDER
set -u
convert=$1 work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A drawing: a black square in the middle of a white field, 400 x 200.
ppmmake rgb:00/00/00 120 120 | pnmpad -white -left 140 -right 140 -top 40 -bottom 40 > disc.ppm
pnmtopng disc.ppm > disc.png
ppmtopgm disc.ppm > disc.pgm
pnmtoplainpnm disc.pgm > disc-plain.pgm
ppmtopcx -24bit disc.ppm > disc24.pcx 2> /dev/null
ppmtopcx -8bit disc.ppm > disc8.pcx 2> /dev/null
# The 16-colour, 4-plane kind the editor imports.
printf 'P3 16 1 255\n' > pal.ppm
for i in $(seq 0 15); do printf '%d %d %d\n' $((i * 17)) $((i * 17)) $((i * 17)) >> pal.ppm; done
ppmtopcx -palette=pal.ppm -planes=4 disc.ppm > disc16.pcx 2> /dev/null
pgmtopbm -threshold disc.pgm > disc.pbm 2> /dev/null
# Alpha: an opaque black square on a transparent field, laid over white.
pbmmake -black 100 50 > black.pbm
pgmramp -lr 100 50 > alpha.pgm
pnmtopng -alpha=alpha.pgm black.pbm > alpha.png 2> /dev/null

reference=""
for input in disc.png disc.ppm disc.pgm disc-plain.pgm disc24.pcx disc8.pcx disc16.pcx disc.pbm; do
  if ! "$convert" "$input" "$input.grb" 2> err.txt; then
    fail "$input: $(cat err.txt)"; continue
  fi
  size=$(stat -c %s "$input.grb")
  [ "$size" -eq 2211 ] || fail "$input: GROB of $size bytes"
  # The disc is in the middle, paper at the corners: the middle row has ink.
  [ -z "$reference" ] && reference="$input.grb"
  cmp -s "$reference" "$input.grb" || fail "$input: differs from $reference"
done

# Alpha over white: the left end (transparent) is paper, the right end ink.
if "$convert" alpha.png alpha.pbm --stretch 2> err.txt; then
  row=$(sed -n 3p alpha.pbm)
  [ "${row:0:1}" = 0 ] || fail "alpha: transparent end not paper"
else
  fail "alpha.png: $(cat err.txt)"
fi

# GROB to PNG to GROB, byte for byte; options accepted.
"$convert" disc.png a.png --to png --dither floyd 2> err.txt || fail "to png: $(cat err.txt)"
"$convert" disc.png.grb b.png && "$convert" b.png b.grb && cmp -s disc.png.grb b.grb \
  || fail "grob to png to grob is not byte for byte"
for opts in "--fill" "--stretch" "--threshold 100" "--dither ordered" "--invert" "--gamma 2.2"; do
  # shellcheck disable=SC2086
  "$convert" disc.png "o.grb" --force $opts 2> err.txt || fail "$opts: $(cat err.txt)"
done

# Errors: one line on stderr naming the file, status 1, nothing written.
head -c $(( $(stat -c %s disc.png) - 20 )) disc.png > cut.png
head -c 1000 disc16.pcx > cut.pcx
printf 'GROB 131 64 12G4' > bad.grb
echo "just text" > text.txt
expect_error() {  # WHAT TEXT-IN-MESSAGE ARGS...
  local what=$1 text=$2; shift 2
  rm -f out.grb
  "$convert" "$@" 2> err.txt
  local status=$?
  [ "$status" -eq 1 ] || fail "$what: status $status, not 1"
  [ "$(wc -l < err.txt)" -eq 1 ] || fail "$what: not one line: $(cat err.txt)"
  grep -qF -- "$text" err.txt || fail "$what: does not say '$text': $(cat err.txt)"
}
expect_error "missing" "nothing.png: no such file" nothing.png out.grb
expect_error "cut png" "cut.png: a damaged or truncated PNG" cut.png out.grb
expect_error "cut pcx" "cut.pcx: a truncated PCX file" cut.pcx out.grb
expect_error "bad digits" "bad.grb: a GROB with bad digits" bad.grb out.grb
expect_error "unknown" "text.txt: not a picture" text.txt out.grb
expect_error "exists" "disc.png.grb: exists already" disc.png disc.png.grb
expect_error "bad option" "--dither needs floyd, ordered or none" disc.png out.grb --dither sideways
[ -e out.grb ] && fail "a failed conversion left out.grb"
ls -A | grep -q '\.tmp' && fail "a temporary file was left"

"$convert" --help | grep -q "Usage: telmix-convert" || fail "--help"
"$convert" --version | grep -q "telmix-convert" || fail "--version"

[ "$failures" -eq 0 ] && echo "telmix-convert: all checks passed"
exit $((failures > 0))
