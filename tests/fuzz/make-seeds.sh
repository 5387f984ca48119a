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
# The photo kinds, each made by its own tool where the tool is installed.
photo() { "$@" >/dev/null 2>&1 || true; }
pnmtopng -force "$picture" > "$c/.base.png" 2>/dev/null
photo cjpeg -quality 80 -outfile "$c/baseline.jpg" "$picture"
photo cjpeg -progressive -outfile "$c/progressive.jpg" "$picture"
photo cjpeg -grayscale -restart 1 -outfile "$c/grey-restart.jpg" "$picture"
photo convert "$c/.base.png" -colorspace cmyk "$c/cmyk.jpg"
photo cp "$c/baseline.jpg" "$c/turned.jpg"
photo exiftool -q -overwrite_original -n -Orientation=6 "$c/turned.jpg"
photo cwebp -quiet -q 60 "$c/.base.png" -o "$c/lossy.webp"
photo cwebp -quiet -lossless "$c/.base.png" -o "$c/lossless.webp"
photo cwebp -quiet -q 60 -alpha_q 50 "$c/grey-alpha.png" -o "$c/alpha.webp"
photo cp "$c/lossless.webp" "$c/turned.webp"
photo exiftool -q -overwrite_original -n -Orientation=8 "$c/turned.webp"
photo convert "$c/.base.png" "$c/picture.gif"
photo convert "$c/.base.png" -interlace GIF -transparent white "$c/interlaced.gif"
photo convert "$c/.base.png" bmp3:"$c/24-bit.bmp"
photo convert "$c/.base.png" -type truecoloralpha bmp:"$c/32-bit.bmp"
photo convert "$c/.base.png" -type palette bmp3:"$c/palette.bmp"
photo convert "$c/.base.png" -type palette -compress rle bmp3:"$c/rle.bmp"
photo convert "$c/.base.png" -monochrome bmp3:"$c/1-bit.bmp"
photo convert "$c/.base.png" -compress lzw "$c/lzw.tif"
photo convert "$c/.base.png" -type palette -compress zip "$c/palette.tif"
photo convert "$c/.base.png" -type truecolor -define tiff:tile-geometry=16x16 "$c/tiles.tif"
photo convert "$c/.base.png" -colorspace cmyk -compress none "$c/cmyk.tif"
photo convert "$c/.base.png" -orient rightTop "$c/turned.tif"
photo heif-enc -q 30 "$c/.base.png" -o "$c/picture.heic"
photo avifenc -s 10 "$c/.base.png" "$c/picture.avif"
rm -f "$c/.base.png"
rm -f "$picture"
cp "$source"/tests/scenarios/*.play "$out/script_parse/"
