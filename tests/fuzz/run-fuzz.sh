#!/usr/bin/env bash
# run-fuzz.sh BUILD-DIR RUNS: runs every fuzz driver for RUNS inputs on a
# working corpus grown from its seeds, and prints per driver the inputs run,
# the executions per second and the faults found. A fault leaves its input
# in BUILD-DIR/fuzz-faults/ and the status non-zero.
set -u
build=$(realpath "$1") runs=$2
drivers=(grob_file serial_receive pcx_decode script_parse file_name_dialog convert_read
         kermit_packet kermit_receive kermit_send xmodem_receive xmodem_send)
# Room for a picture's transfer, text or binary, and some noise (the
# recorded seeds are 1.1 to 2.5 KB); for single packets, a dozen of them
# and more noise than a read skips.
declare -A max_len=([grob_file]=4500 [serial_receive]=4500 [pcx_decode]=16384 [script_parse]=4096 [file_name_dialog]=256 [convert_read]=16384
                    [kermit_packet]=1400 [kermit_receive]=4096 [kermit_send]=6144 [xmodem_receive]=4096 [xmodem_send]=4096)
faults_dir=$build/fuzz-faults
mkdir -p "$faults_dir"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
total=0
for d in "${drivers[@]}"; do
  corpus=$build/fuzz-corpus/$d
  mkdir -p "$corpus"
  log=$build/fuzz-$d.log
  start=$(date +%s.%N)
  "$build/fuzz-$d" -runs="$runs" -max_len="${max_len[$d]}" -timeout=30 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$faults_dir/$d-" "$corpus" "$build/fuzz-seeds/$d" > "$log" 2>&1
  status=$?
  end=$(date +%s.%N)
  done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [ -z "$done_runs" ] && done_runs=$(grep -o '#[0-9]*' "$log" | tail -1 | tr -d '#')
  [ -z "$done_runs" ] && done_runs=0
  rate=$(awk -v n="$done_runs" -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", n / (b - a) }')
  faults=0
  [ $status -ne 0 ] && faults=1
  total=$((total + faults))
  printf '%-17s %9s inputs  %7s exec/s  %d faults\n' "$d" "$done_runs" "$rate" "$faults"
  if [ $faults -ne 0 ]; then
    grep -E 'ERROR|SUMMARY|runtime error|fuzz:|Test unit written' "$log" | head -8 | sed 's/^/    /'
  fi
done
[ $total -eq 0 ]
