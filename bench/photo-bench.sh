#!/usr/bin/env bash
# photo-bench.sh BUILD_DIR: telmix-convert on 4000 x 3000 photos (JPEG, WebP,
# HEIC, made here from ImageMagick's plasma by cjpeg, cwebp and heif-enc) to
# a dithered GROB, beside the tools a user would reach for on the same file
# (vipsthumbnail to 131 x 64, djpeg -scale 1/8, dwebp and heif-convert to
# their plainest output, PPM and Y4M, so that a PNG's coding is not timed), and the
# peak memory on an 8000 x 6000 JPEG. Times are wall clock, the best of five
# runs (vips decodes on several threads); prints the figures and ratios,
# judges nothing.
set -u
if [ $# -ne 1 ]; then
  echo "usage: photo-bench.sh BUILD_DIR" >&2
  exit 2
fi
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in convert cjpeg djpeg cwebp dwebp heif-enc heif-convert vipsthumbnail; do
  command -v "$tool" > /dev/null || { echo "photo-bench: $tool is missing (tools/install-deps.sh installs it)" >&2; exit 1; }
done

# "seconds KB": the best wall time of five runs (to the microsecond; time's
# own is in hundredths) and the largest peak.
measure() {
  local best="" peak=0 e kb start
  for _ in 1 2 3 4 5; do
    start=$EPOCHREALTIME
    /usr/bin/time -o "$work/time.txt" -f "%M" "$@" > /dev/null 2>&1 || return 1
    e=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')
    read -r kb < "$work/time.txt"
    [ "$kb" -gt "$peak" ] && peak=$kb
    if [ -z "$best" ] || awk -v a="$e" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$e; fi
  done
  echo "$best $peak"
}

convert -size 4000x3000 -seed 32 plasma:fractal "$work/photo.ppm" 2> /dev/null
cjpeg -quality 90 -outfile "$work/photo.jpg" "$work/photo.ppm"
cwebp -quiet -q 90 "$work/photo.ppm" -o "$work/photo.webp" 2> /dev/null ||
  { convert "$work/photo.ppm" "$work/photo.png" && cwebp -quiet -q 90 "$work/photo.png" -o "$work/photo.webp"; }
convert "$work/photo.ppm" "$work/photo.png"
heif-enc -q 80 "$work/photo.png" -o "$work/photo.heic" > /dev/null
convert -size 8000x6000 -seed 32 plasma:fractal ppm:- 2> /dev/null | cjpeg -quality 90 -outfile "$work/big.jpg"

printf '%-26s %10s %10s %10s %10s %8s\n' photo telmix_s peer_s ratio telmix_MB peer
row() {  # NAME FILE PEER-COMMAND...
  local name=$1 file=$2
  shift 2
  read -r ts tk <<< "$(measure "$build/telmix-convert" "$file" "$work/out.grb" --force --dither floyd)"
  read -r ps _ <<< "$(measure "$@")"
  awk -v n="$name" -v t="$ts" -v p="$ps" -v k="$tk" -v peer="$1" 'BEGIN {
    printf "%-26s %10.4f %10.4f %9.2fx %10.1f %8s\n", n, t, p, (p > 0 ? t / p : 0), k / 1024, peer }'
}
row "JPEG 4000x3000" "$work/photo.jpg" vipsthumbnail "$work/photo.jpg" -s 131x64 -o "$work/v.png"
row "JPEG 4000x3000" "$work/photo.jpg" djpeg -scale 1/8 -outfile /dev/null "$work/photo.jpg"
row "WebP 4000x3000" "$work/photo.webp" vipsthumbnail "$work/photo.webp" -s 131x64 -o "$work/v.png"
row "WebP 4000x3000" "$work/photo.webp" dwebp -quiet -ppm "$work/photo.webp" -o /dev/null
row "HEIC 4000x3000" "$work/photo.heic" vipsthumbnail "$work/photo.heic" -s 131x64 -o "$work/v.png"
row "HEIC 4000x3000" "$work/photo.heic" heif-convert "$work/photo.heic" "$work/h.y4m"
row "JPEG 8000x6000" "$work/big.jpg" djpeg -scale 1/8 -outfile /dev/null "$work/big.jpg"
