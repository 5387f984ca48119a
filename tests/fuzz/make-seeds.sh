#!/usr/bin/env bash
# make-seeds.sh FUZZ-SEEDS SOURCE-DIR OUT: the seed corpora of the fuzz
# drivers, one folder each under OUT, made here from the project's own
# writer, netpbm and the scenario scripts; the protocol drivers' are the
# transfers with real peers recorded in tests/fuzz/seeds (record-seeds.py).
set -eu
seeds=$1 source=$2 out=$3
rm -rf "$out" && mkdir -p "$out"/{grob_file,serial_receive,pcx_decode,script_parse,file_name_dialog,convert_read}
cp -r "$source"/tests/fuzz/seeds/. "$out"/
"$seeds" "$out"
ppmtopcx -planes=4 "$out/picture.ppm" > "$out/pcx_decode/netpbm.pcx" 2>/dev/null
# The converter's readers: the picture in every kind they take.
picture=$out/picture.ppm c=$out/convert_read
pnmtopng "$picture" > "$c/palette.png" 2>/dev/null
pnmtopng -force "$picture" > "$c/colour.png" 2>/dev/null
pnmtopng -force -interlace "$picture" > "$c/interlaced.png" 2>/dev/null
pnmdepth 65535 "$picture" | pnmtopng -force > "$c/colour-16-bit.png" 2>/dev/null
ppmtopgm "$picture" | pnmtopng -force -alpha=<(ppmtopgm "$picture") > "$c/grey-alpha.png" 2>/dev/null
cp "$picture" "$c/raw.ppm"
ppmtopgm "$picture" > "$c/raw.pgm"
ppmtopgm "$picture" | pgmtopbm -threshold > "$c/raw.pbm" 2>/dev/null
for kind in ppm pgm pbm; do pnmtoplainpnm "$c/raw.$kind" > "$c/plain.$kind"; done
ppmtopcx -planes=4 "$picture" > "$c/16-colour.pcx" 2>/dev/null
ppmtopcx -8bit "$picture" > "$c/256-colour.pcx" 2>/dev/null
ppmtopcx -24bit "$picture" > "$c/24-bit.pcx" 2>/dev/null
pgmtopbm -threshold "$c/raw.pgm" | ppmtopcx > "$c/1-bit.pcx" 2>/dev/null
cp "$out/grob_file/SAVED.GRB" "$c/saved.grb"
rm -f "$picture"
cp "$source"/tests/scenarios/*.play "$out/script_parse/"
