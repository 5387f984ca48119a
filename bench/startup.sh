#!/usr/bin/env bash
# startup.sh BUILD_DIR: the real program's start-up under Xvfb, by default and
# with each TELMIX_PRESENT value: the time from its start to its first frame,
# its resident memory and threads once the title picture is up, and the CPU
# its title animation takes. Prints the figures; judges nothing.
set -u
if [ $# -ne 1 ]; then
  echo "usage: startup.sh BUILD_DIR" >&2
  exit 2
fi
build=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/smoke/xsession.sh"
trap xs_cleanup EXIT

seconds=10
tick=$(getconf CLK_TCK)
runs=3  # start-ups per way; the fastest is shown, as the least disturbed

xs_require_tools || exit 1
xs_start_xvfb || exit 1

# Starts the program as xs_start_telmix does, with TELMIX_PRESENT=$1 (none
# when empty), through first-frame.py, which writes the start-up time to $2.
start_timed() {
  local way=$1 out=$2
  XS_APP_DIR="$XS_TMP/run"
  mkdir -p "$XS_APP_DIR" && cp "$build/TELMIX.TLX" "$XS_APP_DIR/TELMIX.TLX" || return 1
  rm -f "$out"
  (cd "$XS_APP_DIR" &&
    if [ -n "$way" ]; then export TELMIX_PRESENT="$way"; else unset TELMIX_PRESENT; fi &&
    exec python3 "$here/first-frame.py" "$out" "$build/telmix" >stdout 2>stderr) &
  XS_APP_PID=$!
}

stop_program() {
  kill "$XS_APP_PID" 2>/dev/null
  wait "$XS_APP_PID" 2>/dev/null
  XS_APP_PID=""
}

for way in "" surface renderer; do
  name=${way:-default}
  best=""
  for run in $(seq $runs); do
    start_timed "$way" "$XS_TMP/first-frame" || exit 1
    xs_wait_window || exit 1
    for _ in $(seq 100); do [ -s "$XS_TMP/first-frame" ] && break; sleep 0.1; done
    ms=$(cat "$XS_TMP/first-frame" 2>/dev/null || echo none)
    if [ "$run" -lt "$runs" ]; then
      stop_program
    fi
    best=$(awk -v a="$best" -v b="$ms" 'BEGIN { if (b == "none") print a; else if (a == "" || b + 0 < a + 0) print b; else print a }')
  done
  sleep 1  # the title picture is up
  rss=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$XS_APP_PID/status")
  threads=$(awk '/^Threads:/ { print $2 }' "/proc/$XS_APP_PID/status")
  before=$(xs_cpu_ticks) || exit 1
  sleep "$seconds"
  after=$(xs_cpu_ticks) || exit 1
  title=$(awk -v t=$(( after - before )) -v hz="$tick" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }')
  echo "$name: start-up to the first frame ${best:-none} ms (best of $runs), ${rss} MB resident," \
       "$threads thread(s) after the title; title animation ${title}% of one core"
  grep -v '^$' "$XS_APP_DIR/stderr" | sed "s/^/  $name stderr: /"
  stop_program
done
