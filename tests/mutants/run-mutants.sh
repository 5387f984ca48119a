#!/usr/bin/env bash
# Plants each fault of faults/*.sh, one at a time, in a scratch copy of the
# tree, builds it and runs the whole suite there; prints which faults the
# suite caught. The tree itself is never touched. Exit status 0 only when the
# unchanged copy passes and every fault is caught.
#   run-mutants.sh [NAME...]     (the names of faults/*.sh to plant; all by default)
#   run-mutants.sh --dry-run     (only whether each edit still changes its file)
# MUTANTS_PARALLEL (3) scratch copies work through the faults side by side,
# each building and testing with MUTANTS_JOBS (8) jobs; MUTANTS_KEEP=1 keeps
# the scratch folder.
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
jobs=${MUTANTS_JOBS:-8}
copies=${MUTANTS_PARALLEL:-3}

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

wanted=("$@")
chosen=()
for i in "${!names[@]}"; do
  if [ ${#wanted[@]} -gt 0 ] && ! printf '%s\n' "${wanted[@]}" | grep -qx "${names[$i]}"; then continue; fi
  chosen+=("$i")
done
[ ${#chosen[@]} -lt "$copies" ] && copies=${#chosen[@]}
[ "$copies" -ge 1 ] || copies=1

scratch=$(mktemp -d /tmp/telmix-mutants.XXXXXX)
[ "${MUTANTS_KEEP:-0}" = 1 ] || trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tmp" "$scratch/logs" "$scratch/results"
export TMPDIR=$scratch/tmp
echo "mutants: scratch copies in $scratch"
keep() { MUTANTS_KEEP=1; trap - EXIT; }

# The files of the tree as they stand, committed or not (build folders aside).
copy_tree() {
  mkdir -p "$1"
  if git -C "$top" rev-parse --show-toplevel > /dev/null 2>&1; then
    (cd "$top" && git ls-files -z --cached --others --exclude-standard |
       tar --null -T - --ignore-failed-read -cf - 2> /dev/null)
  else
    (cd "$top" && tar --exclude='./build*' -cf - .)
  fi | tar -xf - -C "$1"
}

build() { cmake --build "$1" -j "$jobs" > "$2" 2>&1; }
# The unit tests first (GoogleTest's names begin with a capital), the
# scripts after them: most faults are caught in the first seconds, without
# waiting for the long transfers of the second pass.
suite() {
  (cd "$1" && ctest -j "$jobs" --timeout 300 --stop-on-failure -R '^[A-Z]' > "$2" 2>&1 &&
     ctest -j "$jobs" --timeout 300 --stop-on-failure -E '^[A-Z]' >> "$2" 2>&1)
}
# The names under ctest's "The following tests FAILED:" (skipped ones are
# listed under a heading of their own and are no failure).
failed_tests() {
  sed -n '/^The following tests FAILED:/,/^[^[:space:]]/s/^[[:space:]]*[0-9][0-9]* - \([^ ]*\) .*/\1/p' "$1" |
    sort -u | tr '\n' ' '
}

# Copy k: its tree and its Release build, made side by side with the others.
prepare() {
  local k=$1
  copy_tree "$scratch/tree$k" || { echo "cannot copy the tree" > "$scratch/logs/prepare$k.txt"; return 1; }
  cmake -S "$scratch/tree$k" -B "$scratch/build$k" -DCMAKE_BUILD_TYPE=Release -DTELMIX_BENCH=OFF \
    > "$scratch/logs/configure$k.txt" 2>&1 && build "$scratch/build$k" "$scratch/logs/build$k.txt"
}
pids=()
for ((k = 0; k < copies; ++k)); do prepare "$k" & pids+=($!); done
for k in "${!pids[@]}"; do
  wait "${pids[$k]}" || { echo "mutants: the unchanged copy does not build (logs in $scratch/logs)" >&2; keep; exit 2; }
done
if ! suite "$scratch/build0" "$scratch/logs/suite.txt"; then
  echo "mutants: the unchanged copy fails: $(failed_tests "$scratch/logs/suite.txt")" >&2
  keep
  exit 2
fi
echo "mutants: the unchanged copy passes"

# Fault i in copy k: its line of the table in results/i.
plant() {
  local i=$1 k=$2
  local name=${names[$i]} file=$scratch/tree$k/${files[$i]} log=$scratch/logs/${names[$i]}
  local result by
  cp -p "$file" "$scratch/original$k"
  sed -i -e "${edits[$i]}" "$file"
  if cmp -s "$file" "$scratch/original$k"; then
    result="UNPLANTED" by="the edit changes nothing in ${files[$i]}"
  elif ! build "$scratch/build$k" "$log.build.txt"; then
    result="NOBUILD" by="see $log.build.txt"
  elif suite "$scratch/build$k" "$log.suite.txt"; then
    result="MISSED" by="(${whats[$i]})"
  else
    result="caught" by=$(failed_tests "$log.suite.txt")
  fi
  # Back to the file as it was, newer than the build, so the next build takes it.
  cp "$scratch/original$k" "$file"
  touch "$file"
  printf '%-32s %-8s %s\n' "$name" "$result" "$by" > "$scratch/results/$i"
  printf '%-32s %-8s %s\n' "$name" "$result" "$by"
}
worker() {
  local k=$1 n
  for ((n = k; n < ${#chosen[@]}; n += copies)); do plant "${chosen[$n]}" "$k"; done
}

printf '%-32s %-8s %s\n' FAULT RESULT "CAUGHT BY"
pids=()
for ((k = 0; k < copies; ++k)); do worker "$k" & pids+=($!); done
wait "${pids[@]}"
status=0
for i in "${chosen[@]}"; do
  grep -q '^[^ ]* *caught ' "$scratch/results/$i" 2> /dev/null || status=1
done
if [ $status -eq 0 ]; then
  echo "mutants: every fault was caught"
else
  keep
  echo "mutants: some faults were not caught (logs in $scratch/logs):"
  for i in "${chosen[@]}"; do
    grep -v '^[^ ]* *caught ' "$scratch/results/$i" 2> /dev/null || echo "${names[$i]} (no result)"
  done
fi
exit $status
