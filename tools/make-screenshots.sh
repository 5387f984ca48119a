#!/usr/bin/env bash
# Makes the screenshots of the AppStream entry (data/screenshots/) with the
# headless runner: a picture drawn with netpbm, opened as `telmix FILE` opens
# it, then the help screen over it.
#   make-screenshots.sh BUILD-FOLDER
set -eu
build=$(readlink -f "$1")
out=$(readlink -f "$(dirname "$0")/../data/screenshots")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$build/TELMIX.TLX" .
pbmtext -builtin fixed "HP48" 2> /dev/null | pnmcrop 2> /dev/null | pnmenlarge 3 > text.pbm
pbmmake -white 131 64 > paper.pbm
pgmramp -lr 131 16 | pamditherbw -fs 2> /dev/null > ramp.pbm
width=$(pnmfile text.pbm | sed 's/.*, \([0-9]*\) by.*/\1/')
pnmpaste text.pbm $(((131 - width) / 2)) 6 paper.pbm > upper.pbm
pnmpaste ramp.pbm 0 44 upper.pbm > picture.pbm
"$build/telmix-convert" picture.pbm picture.grb
printf 'key Space\nwait 100\nmove 330 200\nwait 10\nshot editor.png\nkey F1\nwait 100\nshot help.png\n' > shots.play
"$build/telmix-play" shots.play picture.grb
mkdir -p "$out"
cp editor.png help.png "$out/"
echo "screenshots in $out"
