#!/usr/bin/env bash
# run-all.sh BUILD_DIR: every benchmark program of the build, the converter's
# memory and time beside a bare libpng decode, then the real program's
# start-up, serial transfers and idle CPU.
set -u
if [ $# -ne 1 ]; then
  echo "usage: run-all.sh BUILD_DIR" >&2
  exit 2
fi
build=$1
status=0
found=0
while IFS= read -r bench; do
  found=1
  echo "== $(basename "$bench")"
  "$bench" || status=1
done < <(find "$build" -maxdepth 2 -type f -name '*_bench' -perm -u+x | sort)
[ "$found" -eq 1 ] || { echo "no *_bench programs under $build" >&2; status=1; }
echo "== telmix-convert: peak memory and time beside a bare libpng decode"
bash "$(dirname "$0")/convert-memory.sh" "$build" || status=1
echo "== telmix-convert on photos, beside vipsthumbnail, djpeg, dwebp and heif-convert"
bash "$(dirname "$0")/photo-bench.sh" "$build" || status=1
echo "== telmix-link at 9600 baud, beside C-Kermit and lrzsz"
python3 "$(dirname "$0")/link_bench.py" "$build" || status=1
echo "== start-up and memory"
bash "$(dirname "$0")/startup.sh" "$build" || status=1
echo "== serial line at 9600 baud"
bash "$(dirname "$0")/serial-pace.sh" "$build" || status=1
echo "== idle CPU"
bash "$(dirname "$0")/idle-cpu.sh" "$build" || status=1
exit "$status"
