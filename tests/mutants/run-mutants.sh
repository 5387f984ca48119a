#!/usr/bin/env bash
# Plants each fault of faults/*.sh, one at a time, in a scratch copy of the
# tree, builds it and runs the whole suite there; prints which faults the
# suite caught. The tree itself is never touched. Exit status 0 only when the
# unchanged copy passes and every fault is caught.
#   run-mutants.sh [NAME...]     (the names of faults/*.sh to plant; all by default)
#   run-mutants.sh --dry-run     (only whether each edit still changes its file)
# MUTANTS_JOBS (8) builds and tests in parallel; MUTANTS_KEEP=1 keeps the
# scratch folder.
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
jobs=${MUTANTS_JOBS:-8}

names=() files=() edits=() whats=()
fault() { names+=("$1"); files+=("$2"); edits+=("$3"); whats+=("$4"); }
# One file of faults a part of the tree; see faults/editor.sh for the form.
for list in "$here"/faults/*.sh; do
  # shellcheck source=/dev/null
  source "$list"
done

if [ "${1:-}" = --dry-run ]; then
  status=0
  for i in "${!names[@]}"; do
    if sed -e "${edits[$i]}" "$top/${files[$i]}" | cmp -s - "$top/${files[$i]}"; then
      echo "${names[$i]}: the edit changes nothing in ${files[$i]}"; status=1
    else
      echo "${names[$i]}: plants"
    fi
  done
  exit $status
fi

scratch=$(mktemp -d /tmp/telmix-mutants.XXXXXX)
[ "${MUTANTS_KEEP:-0}" = 1 ] || trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tree" "$scratch/tmp" "$scratch/logs"
export TMPDIR=$scratch/tmp
echo "mutants: scratch copy in $scratch"
# The files of the tree as they stand, committed or not (build folders aside).
if git -C "$top" rev-parse --show-toplevel > /dev/null 2>&1; then
  (cd "$top" && git ls-files -z --cached --others --exclude-standard |
     tar --null -T - --ignore-failed-read -cf - 2> /dev/null)
else
  (cd "$top" && tar --exclude='./build*' -cf - .)
fi | tar -xf - -C "$scratch/tree" || { echo "mutants: cannot copy the tree" >&2; exit 2; }
tree=$scratch/tree build=$scratch/build

build() { cmake --build "$build" -j "$jobs" > "$1" 2>&1; }
suite() {
  (cd "$build" && ctest -j "$jobs" --timeout 300 --stop-on-failure > "$1" 2>&1)
}
# The names under ctest's "The following tests FAILED:" (skipped ones are
# listed under a heading of their own and are no failure).
failed_tests() {
  sed -n '/^The following tests FAILED:/,/^[^[:space:]]/s/^[[:space:]]*[0-9][0-9]* - \([^ ]*\) .*/\1/p' "$1" |
    sort -u | tr '\n' ' '
}

cmake -S "$tree" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTELMIX_BENCH=OFF > "$scratch/logs/configure.txt" 2>&1 &&
  build "$scratch/logs/build.txt" || { echo "mutants: the unchanged copy does not build (logs in $scratch/logs)" >&2; MUTANTS_KEEP=1; trap - EXIT; exit 2; }
if ! suite "$scratch/logs/suite.txt"; then
  echo "mutants: the unchanged copy fails: $(failed_tests "$scratch/logs/suite.txt")" >&2
  trap - EXIT
  exit 2
fi
echo "mutants: the unchanged copy passes"

wanted=("$@")
status=0
printf '%-32s %-8s %s\n' FAULT RESULT "CAUGHT BY"
for i in "${!names[@]}"; do
  name=${names[$i]} file=$tree/${files[$i]}
  if [ ${#wanted[@]} -gt 0 ] && ! printf '%s\n' "${wanted[@]}" | grep -qx "$name"; then continue; fi
  log=$scratch/logs/$name
  cp -p "$file" "$scratch/original"
  sed -i -e "${edits[$i]}" "$file"
  if cmp -s "$file" "$scratch/original"; then
    result="UNPLANTED" by="the edit changes nothing in ${files[$i]}"
  elif ! build "$log.build.txt"; then
    result="NOBUILD" by="see $log.build.txt"
  elif suite "$log.suite.txt"; then
    result="MISSED" by="(${whats[$i]})"
  else
    result="caught" by=$(failed_tests "$log.suite.txt")
  fi
  # Back to the file as it was, newer than the build, so the next build takes it.
  cp "$scratch/original" "$file"
  touch "$file"
  [ "$result" = caught ] || { status=1; MUTANTS_KEEP=1; trap - EXIT; }
  printf '%-32s %-8s %s\n' "$name" "$result" "$by"
done
[ $status -eq 0 ] && echo "mutants: every fault was caught" || echo "mutants: some faults were not caught (logs in $scratch/logs)"
exit $status
