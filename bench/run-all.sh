#!/usr/bin/env bash
# run-all.sh BUILD_DIR: every benchmark program of the build, the converter's
# memory and time beside a bare libpng decode, then the idle
# CPU measurement of the real program.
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
echo "== idle CPU"
bash "$(dirname "$0")/idle-cpu.sh" "$build" || status=1
exit "$status"
