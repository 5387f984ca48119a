#!/usr/bin/env bash
# convert-memory.sh BUILD_DIR: telmix-convert's peak memory and time on a
# 4000 x 3000 and an 8000 x 6000 colour PNG (made here), beside a bare libpng
# decode of the same file (png-tool decode), and the ratios. The time is the
# processor time (user and system), the best of five runs, as the wall clock
# of a shared machine says more about the other users. Prints the figures;
# judges nothing.
set -u
if [ $# -ne 1 ]; then
  echo "usage: convert-memory.sh BUILD_DIR" >&2
  exit 2
fi
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "KB seconds" of the best of five runs (the largest peak).
measure() {
  local best_t="" peak=0 kb t user system
  for _ in 1 2 3 4 5; do
    /usr/bin/time -o "$work/time.txt" -f "%M %U %S" "$@" > /dev/null 2>&1 || return 1
    read -r kb user system < "$work/time.txt"
    t=$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')
    [ "$kb" -gt "$peak" ] && peak=$kb
    if [ -z "$best_t" ] || awk -v a="$t" -v b="$best_t" 'BEGIN { exit !(a < b) }'; then best_t=$t; fi
  done
  echo "$peak $best_t"
}

printf '%-11s %8s %12s %12s %10s %12s %12s %10s\n' picture png_MB convert_MB bare_MB memory convert_cpu_s bare_cpu_s time
for size in 4000x3000 8000x6000; do
  png=$work/$size.png
  "$build/png-tool" make "${size%x*}" "${size#*x}" "$png" || { echo "cannot make $png" >&2; exit 1; }
  read -r ckb cs <<< "$(measure "$build/telmix-convert" "$png" "$work/out.grb" --force)"
  read -r bkb bs <<< "$(measure "$build/png-tool" decode "$png")"
  awk -v n="$size" -v f="$(stat -c %s "$png")" -v ck="$ckb" -v cs="$cs" -v bk="$bkb" -v bs="$bs" 'BEGIN {
    printf "%-11s %8.1f %12.1f %12.1f %9.2fx %12.2f %12.2f %9.2fx\n", n, f / 1e6, ck / 1024, bk / 1024, ck / bk, cs, bs, cs / bs }'
done
