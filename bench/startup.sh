#!/usr/bin/env bash
# startup.sh BUILD_DIR: the real program's start-up under Xvfb, by default and
# with each TELMIX_PRESENT value: the time from its start to its first frame,
# its resident memory and threads once the title picture is up, and the CPU
# its title animation takes. Run by root, it also times the default start-up
# of an ordinary user (nobody, with a home of its own), since libX11 keeps
# its parsed Compose table for users only. The title's CPU (by default and
# through the window's surface) is set beside the cheapest SDL2 program that
# repaints a window of the same size whole at the title's 25 Hz
# (repaint-25hz.c, built here), in rounds that take turns, with the X
# server's CPU beside each. Prints the figures; judges nothing.
# STARTUP_ROUNDS (5) sets the number of rounds.
# STARTUP_VERBOSE=1 also prints every start's time on standard error.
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
# A desktop's X server lives on from one program to the next; Xvfb would
# start afresh (and map its screen anew) each time its last client left.
XS_XVFB_ARGS=-noreset xs_start_xvfb || exit 1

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

# The same as the user nobody, in a folder and home of its own under $USER_DIR
# with the program and the timer in it: the build may lie in a folder that
# nobody cannot enter (a home of mode 700, mktemp -d).
start_timed_user() {
  local out=$2
  XS_APP_DIR="$USER_DIR"
  rm -f "$out"
  (cd "$XS_APP_DIR" &&
    exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
      env -i DISPLAY="$DISPLAY" HOME="$USER_DIR" PATH=/usr/bin:/bin LANG="${LANG:-C.UTF-8}" \
      python3 "$USER_DIR/first-frame.py" "$out" "$USER_DIR/telmix" >stdout 2>stderr) &
  XS_APP_PID=$!
}

# The CPU time of each thread of process $1 so far: "thread nanoseconds" lines.
cpu_by_thread() {
  local task
  for task in /proc/"$1"/task/*; do
    [ -r "$task/schedstat" ] && echo "${task##*/} $(cut -d' ' -f1 "$task/schedstat")"
  done
}

# The share of one core process $1 takes over the next $seconds seconds: each
# thread's time since the first look (a thread that ended meanwhile takes its
# time with it, a new one counts whole).
core_share() {
  local before
  before=$(cpu_by_thread "$1")
  sleep "$seconds"
  cpu_by_thread "$1" | awk -v s="$seconds" -v before="$before" '
    BEGIN { n = split(before, lines, "\n"); for (i = 1; i <= n; i++) { split(lines[i], f, " "); was[f[1]] = f[2] } }
    { t += $2 - (($1 in was) ? was[$1] : 0) }
    END { printf "%.2f", 100 * t / 1e9 / s }'
}

stop_program() {
  kill "$XS_APP_PID" 2>/dev/null
  wait "$XS_APP_PID" 2>/dev/null
  XS_APP_PID=""
}

ways=("" surface renderer)
USER_DIR=""
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
  USER_DIR=$(mktemp -d /tmp/telmix-user.XXXXXX) && chmod 755 "$USER_DIR" &&
    cp "$build/TELMIX.TLX" "$build/telmix" "$here/first-frame.py" "$USER_DIR/" && chown -R nobody "$USER_DIR" &&
    ways+=(user)
fi
trap 'xs_cleanup; [ -n "$USER_DIR" ] && rm -rf "$USER_DIR"' EXIT

# The first windows on a new server also pay for its own first use (its
# screen's memory among it); a desktop's server has long paid that. Two
# starts, not counted, so that every way is timed on a server in use.
for _ in 1 2; do
  start_timed "" "$XS_TMP/first-frame" || exit 1
  for _ in $(seq 200); do [ -s "$XS_TMP/first-frame" ] && break; sleep 0.1; done
  xs_wait_window || exit 1
  stop_program
done

for way in "${ways[@]}"; do
  name=${way:-default}
  [ "$way" = user ] && name="default, as the user nobody"
  best=""
  for run in $(seq $runs); do
    if [ "$way" = user ]; then
      start_timed_user "" "$USER_DIR/first-frame" || exit 1
    else
      start_timed "$way" "$XS_TMP/first-frame" || exit 1
    fi
    out="$XS_TMP/first-frame"
    [ "$way" = user ] && out="$USER_DIR/first-frame"
    # The first frame before the window is looked for: xdotool's search
    # keeps the server busy while it waits, which slows the start it times.
    for _ in $(seq 200); do [ -s "$out" ] && break; sleep 0.1; done
    xs_wait_window || exit 1
    ms=$(cat "$out" 2>/dev/null || echo none)
    [ -n "${STARTUP_VERBOSE:-}" ] && echo "  $name run $run: $ms ms" >&2
    if [ "$run" -lt "$runs" ]; then
      stop_program
    fi
    best=$(awk -v a="$best" -v b="$ms" 'BEGIN { if (b == "none") print a; else if (a == "" || b + 0 < a + 0) print b; else print a }')
  done
  sleep 1  # the title picture is up
  rss=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$XS_APP_PID/status")
  threads=$(awk '/^Threads:/ { print $2 }' "/proc/$XS_APP_PID/status")
  title=$(core_share "$XS_APP_PID")
  echo "$name: start-up to the first frame ${best:-none} ms (best of $runs), ${rss} MB resident," \
       "$threads thread(s) after the title; title animation ${title}% of one core"
  grep -v '^$' "$XS_APP_DIR/stderr" | sed "s/^/  $name stderr: /"
  stop_program
done

# The yardstick: an SDL2 window of the editor's size repainted whole at 25 Hz.
# The title of each way and the yardstick take turns, round after round, so
# that a machine that grows busier or quieter meanwhile weighs on all alike;
# each round's ratio is taken, and the median of the rounds shown, with the X
# server's share of a core beside (it does the scaling in the default way).
repaint="$XS_TMP/repaint-25hz"
rounds=${STARTUP_ROUNDS:-5}
round_seconds=6
# "program server": the shares of a core of process $1 and of the X server
# over the next $round_seconds seconds.
shares() {
  local p=$1 a b s t
  a=$(cpu_by_thread "$p" | awk '{ n += $2 } END { print n + 0 }')
  s=$(cpu_by_thread "$XS_XVFB_PID" | awk '{ n += $2 } END { print n + 0 }')
  sleep "$round_seconds"
  b=$(cpu_by_thread "$p" | awk '{ n += $2 } END { print n + 0 }')
  t=$(cpu_by_thread "$XS_XVFB_PID" | awk '{ n += $2 } END { print n + 0 }')
  awk -v p=$(( b - a )) -v x=$(( t - s )) -v d="$round_seconds" 'BEGIN { printf "%.3f %.3f\n", 100 * p / 1e9 / d, 100 * x / 1e9 / d }'
}
title_round() {
  start_timed "$1" "$XS_TMP/first-frame" || return 1
  for _ in $(seq 200); do [ -s "$XS_TMP/first-frame" ] && break; sleep 0.1; done
  xs_wait_window >/dev/null || return 1
  sleep 1
  shares "$XS_APP_PID"
  stop_program
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
# shellcheck disable=SC2046
if cc -O2 -o "$repaint" "$here/repaint-25hz.c" $(sdl2-config --cflags --libs) 2>"$XS_TMP/cc.log"; then
  declare -A ratio=() mine=() server=()
  floors="" floor_servers=""
  for _ in $(seq "$rounds"); do
    "$repaint" "$XS_WIN_W" "$XS_WIN_H" &
    XS_APP_PID=$!
    sleep 1
    read -r floor floor_server < <(shares "$XS_APP_PID")
    stop_program
    floors+="$floor"$'\n'
    floor_servers+="$floor_server"$'\n'
    for way in "" surface; do
      read -r share server_share < <(title_round "$way") || exit 1
      name=${way:-default}
      ratio[$name]+=$(awk -v t="$share" -v f="$floor" 'BEGIN { if (f > 0) printf "%.3f", t / f }')$'\n'
      mine[$name]+="$share"$'\n'
      server[$name]+="$server_share"$'\n'
    done
  done
  echo "an SDL2 program repainting a ${XS_WIN_W} x ${XS_WIN_H} window whole at 25 Hz:" \
       "$(median <<<"$floors")% of one core (the X server $(median <<<"$floor_servers")%), median of $rounds rounds"
  for name in default surface; do
    printf '  the title animation (%s): %s%% of one core (the X server %s%%), %.2fx that program (median of %s rounds)\n' \
      "$name" "$(median <<<"${mine[$name]}")" "$(median <<<"${server[$name]}")" "$(median <<<"${ratio[$name]}")" "$rounds"
  done
else
  echo "no C compiler or SDL2 headers here: the title's yardstick is left out" >&2
  cat "$XS_TMP/cc.log" >&2
fi
