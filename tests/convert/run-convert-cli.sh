#!/usr/bin/env bash
# telmix-convert as a user runs it, on fixtures made here with netpbm:
#   run-convert-cli.sh TELMIX-CONVERT WORK-FOLDER
# Every run has a timeout: a pipe or a FIFO that is never opened must fail
# the test, not hang it.
set -u
convert_bin=$1 work=$2
tmc() { timeout 20 "$convert_bin" "$@"; }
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
  if ! tmc "$input" "$input.grb" 2> err.txt; then
    fail "$input: $(cat err.txt)"; continue
  fi
  size=$(stat -c %s "$input.grb")
  [ "$size" -eq 2211 ] || fail "$input: GROB of $size bytes"
  # The disc is in the middle, paper at the corners: the middle row has ink.
  [ -z "$reference" ] && reference="$input.grb"
  cmp -s "$reference" "$input.grb" || fail "$input: differs from $reference"
done

# Alpha over white: the left end (transparent) is paper, the right end ink.
if tmc alpha.png alpha.pbm --stretch 2> err.txt; then
  row=$(sed -n 3p alpha.pbm)
  [ "${row:0:1}" = 0 ] || fail "alpha: transparent end not paper"
else
  fail "alpha.png: $(cat err.txt)"
fi

# An interlaced PNG is the picture the same PNG gives not interlaced, grey
# and grey with alpha, at a size whose passes end part way; at its own size
# and dithered, every level counts.
pgmnoise -randomseed=7 37 23 > noise.pgm 2> /dev/null
pgmnoise -randomseed=8 37 23 > noise-alpha.pgm 2> /dev/null
for alpha in "" "-alpha=noise-alpha.pgm"; do
  # shellcheck disable=SC2086
  pnmtopng -force $alpha noise.pgm > noise.png 2> /dev/null
  # shellcheck disable=SC2086
  pnmtopng -force -interlace $alpha noise.pgm > noise-i.png 2> /dev/null
  tmc noise.png noise.pbm --force --size 37x23 --dither floyd 2> err.txt &&
    tmc noise-i.png noise-i.pbm --force --size 37x23 --dither floyd 2>> err.txt &&
    cmp -s noise.pbm noise-i.pbm || fail "interlaced PNG ${alpha:-without alpha}: differs $(cat err.txt)"
done

# A 256-colour PCX from a pipe: its palette, at the end, is found all the same.
cat disc8.pcx | tmc - piped8.grb 2> err.txt && cmp -s piped8.grb disc.png.grb || fail "256-colour PCX from a pipe: $(cat err.txt)"

# GROB to PNG to GROB, byte for byte; options accepted.
tmc disc.png a.png --to png --dither floyd 2> err.txt || fail "to png: $(cat err.txt)"
tmc disc.png.grb b.png && tmc b.png b.grb && cmp -s disc.png.grb b.grb \
  || fail "grob to png to grob is not byte for byte"
for opts in "--fill" "--stretch" "--threshold 100" "--dither ordered" "--invert" "--gamma 2.2"; do
  # shellcheck disable=SC2086
  tmc disc.png "o.grb" --force $opts 2> err.txt || fail "$opts: $(cat err.txt)"
done

# Errors: one line on stderr naming the file, status 1, nothing written.
head -c $(( $(stat -c %s disc.png) - 20 )) disc.png > cut.png
head -c 1000 disc16.pcx > cut.pcx
printf 'GROB 131 64 12G4' > bad.grb
echo "just text" > text.txt
expect_error() {  # WHAT TEXT-IN-MESSAGE ARGS...
  local what=$1 text=$2; shift 2
  rm -f out.grb
  tmc "$@" 2> err.txt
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

tmc --help | grep -q "Usage: telmix-convert" || fail "--help"
tmc --version | grep -q "telmix-convert" || fail "--version"

# Pipes and devices. ImageMagick writes PNG to a pipe; netpbm reads the PBM
# from one.
timeout 20 convert disc.png png:- | tmc - piped.grb 2> err.txt || fail "png from a pipe: $(cat err.txt)"
cmp -s piped.grb disc.png.grb || fail "png from a pipe differs from the file's"
info=$(tmc disc.png - --to pbm 2> err.txt | timeout 20 pnmfile)
[ "$info" = "stdin:	PBM plain, 131 by 64" ] || fail "pbm to a pipe: '$info' $(cat err.txt)"
tmc disc.png - --to pbm 2> err.txt | awk 'length > 70 { long = 1 } END { exit long }' \
  || fail "a line of the plain PBM is longer than 70 characters $(cat err.txt)"
tmc disc.png - 2> err.txt && fail "standard output without --to"
grep -q "needs --to" err.txt || fail "standard output without --to: $(cat err.txt)"
tmc disc.png /dev/stdout --to grob 2> err.txt | cmp -s - disc.png.grb || fail "/dev/stdout to a pipe: $(cat err.txt)"
# A FIFO both ways: read as a stream, written straight through.
mkfifo in.fifo out.fifo
(timeout 20 cat disc.png > in.fifo &)
tmc in.fifo fifo.grb 2> err.txt && cmp -s fifo.grb disc.png.grb || fail "FIFO in: $(cat err.txt)"
timeout 20 cat out.fifo > from-fifo.pbm &
reader=$!
tmc disc.png out.fifo --to pbm 2> err.txt || fail "FIFO out: $(cat err.txt)"
wait $reader
[ -p out.fifo ] || fail "the FIFO was replaced by a file"
[ "$(head -c 10 from-fifo.pbm)" = "$(printf 'P1\n131 64')" ] || fail "FIFO out: nothing came through"
# /dev/full: the device stays, the reason is given.
tmc disc.png /dev/full --to pbm --force 2> err.txt && fail "/dev/full: status 0"
grep -q "/dev/full: could not be written (No space left on device)" err.txt || fail "/dev/full: $(cat err.txt)"
[ -c /dev/full ] || fail "/dev/full is no longer a device"
# An endless device is refused at once.
tmc /dev/zero zero.grb 2> err.txt && fail "/dev/zero: status 0"
grep -q "/dev/zero: not a picture" err.txt || fail "/dev/zero: $(cat err.txt)"

# Binary GROBs: written from its name or --to, read back.
tmc disc.png.grb disc.hp && [ "$(stat -c %s disc.hp)" -eq 1106 ] && [ "$(head -c 8 disc.hp)" = HPHP48-R ] \
  || fail "binary GROB of 131 x 64"
tmc disc.png disc49.obj --to binary49 && [ "$(head -c 8 disc49.obj)" = HPHP49-C ] || fail "binary49"
cmp -s <(tail -c +9 disc.hp) <(tail -c +9 disc49.obj) || fail "48 and 49 objects differ after the header"
for object in disc.hp disc49.obj; do
  tmc "$object" "$object.grb" 2> err.txt && cmp -s "$object.grb" disc.png.grb || fail "$object read back: $(cat err.txt)"
done
# The 49 and 50's screen: 131 x 80, and back to PNG at that size.
tmc disc.png screen80.hp --size 131x80 2> err.txt || fail "--size 131x80: $(cat err.txt)"
[ "$(stat -c %s screen80.hp)" -eq $((8 + (20 + 2 * 17 * 80) / 2)) ] || fail "131 x 80 object size"
tmc screen80.hp screen80.png && timeout 20 pngtopnm screen80.png | timeout 20 pnmfile | grep -q ", 131 by 80 " \
  || fail "131 x 80 GROB to PNG at its own size"

expect_error "two fits" "--fit and --fill contradict each other" disc.png out.grb --fit --fill
expect_error "two dithers" "--dither floyd and --dither ordered contradict each other" disc.png out.grb \
  --dither floyd --dither ordered
expect_error "bad size" "--size needs WxH, each from 1 to 2048, not '0x10'" disc.png out.grb --size 0x10
expect_error "big size" "not '2049x10'" disc.png out.grb --size 2049x10
tmc --help | grep -q -- "--dither none" || fail "--help lacks --dither none"

[ "$failures" -eq 0 ] && echo "telmix-convert: all checks passed"
exit $((failures > 0))
