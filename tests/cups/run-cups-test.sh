#!/usr/bin/env bash
# Printing through a real CUPS: a private cupsd (its own configuration,
# port, spool and logs in a temporary folder, run as the user running the
# test) with one queue, telmix-test, whose backend keeps every job's bytes.
# The editor prints to it through telmix-play: once raw (the PCL bytes must
# be exactly those a device file gets), once rendered (an A4 PNG at the
# print's resolution with the picture's ink where the PCL puts it), and once
# to a queue that does not exist (the printer message, no job). The unit
# checks CupsServer.* then run against it: CUPS's reasons for a missing queue
# and for a queue that rejects jobs, and a job to the default queue ("cups:").
#   run-cups-test.sh TELMIX-PLAY TELMIX.TLX TELMIX-TESTS
set -u
play=$1 resource=$2 unit_tests=$3
for tool in cupsd lpadmin lpstat python3; do
  command -v "$tool" > /dev/null || { echo "no $tool: install cups (tools/install-deps.sh)" >&2; exit 1; }
done

# Run as root, cupsd gives the backend a user of its own, which must get
# through every folder above the work folder: a TMPDIR inside a private
# folder (make mutants' scratch copy, a home of mode 700) gives way to /tmp.
others_pass() {  # FOLDER: every folder from it up to / lets others through
  local d
  d=$(readlink -f "$1") || return 1
  while [ "$d" != / ]; do
    [ $(( 0$(stat -c %a "$d") & 1 )) -eq 1 ] || return 1
    d=$(dirname "$d")
  done
}
base=${TMPDIR:-/tmp}
others_pass "$base" || base=/tmp
work=$(mktemp -d "$base/telmix-cups.XXXXXX") || exit 1
cupsd_pid=""
cleanup() {
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2> /dev/null
    for _ in $(seq 50); do kill -0 "$cupsd_pid" 2> /dev/null || break; sleep 0.1; done
    kill -9 "$cupsd_pid" 2> /dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "cups test: $*" >&2; [ -f "$work/log/error_log" ] && grep '^E' "$work/log/error_log" | tail -5 >&2; exit 1; }

mkdir -p "$work"/{etc,spool,tmp,cache,state,log,out,lib/backend,run} || exit 1
# The backends of the private server are its own; the rest is the system's.
for part in filter daemon cgi-bin monitor notifier driver; do
  [ -e "/usr/lib/cups/$part" ] && ln -s "/usr/lib/cups/$part" "$work/lib/$part"
done
cat > "$work/lib/backend/capture" <<'BACKEND'
#!/bin/sh
# Keeps each job's bytes in the folder named by the device URI, and beside
# them its title, options and type, one a line.
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "Telmix test capture"'; exit 0; }
out=${DEVICE_URI#capture:}
printf '%s\n%s\n%s\n' "$3" "$5" "${CONTENT_TYPE:-}" > "$out/job-$1.about"
if [ -n "${6:-}" ]; then cat "$6"; else cat; fi > "$out/job-$1.part" && mv "$out/job-$1.part" "$out/job-$1"
BACKEND
chmod 755 "$work/lib/backend/capture"
# Run as root, cupsd gives the backend its own user: the folders must let it in.
chmod 755 "$work" "$work/lib" "$work/lib/backend"
chmod 777 "$work/out" "$work/tmp"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$work/etc/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
ServerName 127.0.0.1
LogLevel info
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
cat > "$work/etc/cups-files.conf" <<CONF
ServerRoot $work/etc
RequestRoot $work/spool
TempDir $work/tmp
CacheDir $work/cache
StateDir $work/state
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
ServerBin $work/lib
DataDir /usr/share/cups
FileDevice No
CONF

# Whatever happens, the server ends with the test: timeout is its parent.
timeout 170 cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" > "$work/log/stdout" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER=127.0.0.1:$port
for _ in $(seq 100); do
  timeout 5 lpstat -r 2> /dev/null | grep -q "is running" && break
  kill -0 "$cupsd_pid" 2> /dev/null || fail "cupsd did not start: $(cat "$work/log/stdout")"
  sleep 0.1
done
timeout 5 lpstat -r 2> /dev/null | grep -q "is running" || fail "cupsd does not answer"
timeout 20 lpadmin -p telmix-test -E -v "capture:$work/out" || fail "lpadmin could not make the queue"

# A queue that takes no jobs, for the refusal.
timeout 20 lpadmin -p telmix-closed -E -v "capture:$work/out" || fail "lpadmin could not make the second queue"
timeout 20 cupsreject telmix-closed || fail "cupsreject failed"

# One print at the dialog's starting place (X 6 mm sent, shown as 10; Y 9 mm), 100 dpi, with ink
# at picture cells (10, 10) and (130, 63).
cat > "$work/print.play" <<'PLAY'
key Space
wait 100
move 84 95
click left
move 564 307
click left
wait 20
key p
wait 20
click left
wait 100
shot after.png
PLAY
cp "$resource" "$work/TELMIX.TLX"
run_print() {  # DEVICE
  (cd "$work" && TELMIX_LPT1=$1 timeout 60 "$play" print.play > "$work/play.out" 2>&1) || { cat "$work/play.out" >&2; fail "telmix-play with $1 failed"; }
}
about() {  # N LINE: what the backend knew of job N: 1 its title, 2 its options, 3 its type
  sed -n "$2p" "$work/out/job-$1.about"
}
wait_job() {  # N: the path of job N, once the backend has written it
  for _ in $(seq 200); do [ -f "$work/out/job-$1" ] && { echo "$work/out/job-$1"; return 0; }; sleep 0.1; done
  fail "job $1 never reached the backend"
}

# The raw job: the very bytes a device file gets.
run_print "$work/device.pcl"
run_print cups:telmix-test:raw
raw=$(wait_job 1) || exit 1
cmp -s "$raw" "$work/device.pcl" || fail "the raw job differs from the device's bytes"
[ "$(head -c 2 "$raw" | od -An -c | tr -d ' ')" = '033E' ] || fail "the raw job does not start with ESC E"
[ "$(about 1 1)" = "Telmix picture" ] || fail "the raw job's title is \"$(about 1 1)\""
[ "$(about 1 3)" = application/vnd.cups-raw ] || fail "the raw job went as $(about 1 3)"

# The rendered job: an A4 PNG at 100 dpi. The PCL places the picture's top
# left at 6 * 200 / 17 = 70 and 9 * 200 / 17 = 105 units of 1/300 inch,
# so at 100 dpi dot (23 + x, 35 + y) is picture pixel (x, y).
run_print cups:telmix-test
png=$(wait_job 2) || exit 1
# Printed at the print's own size on an A4 sheet, not fitted to a page.
[ "$(about 2 3)" = image/png ] || fail "the rendered job went as $(about 2 3)"
for option in media=A4 ppi=100; do
  about 2 2 | tr ' ' '\n' | grep -qx "$option" || fail "the rendered job has no $option: $(about 2 2)"
done
python3 - "$png" <<'CHECK' || fail "the rendered job is not the page"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
chunks, at = {}, 8
while at < len(data):
    n, kind = struct.unpack(">I4s", data[at:at + 8])
    chunks.setdefault(kind, b"")
    chunks[kind] += data[at + 8:at + 8 + n]
    at += 12 + n
w, h, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
assert (w, h, depth, colour) == (827, 1169, 1, 0), (w, h, depth, colour)
ppm_x, ppm_y, unit = struct.unpack(">IIB", chunks[b"pHYs"])
assert unit == 1 and abs(ppm_x * 0.0254 - 100) < 0.5 and ppm_x == ppm_y, (ppm_x, ppm_y, unit)
raw = zlib.decompress(chunks[b"IDAT"])
stride = (w + 7) // 8
rows, prev, at = [], bytearray(stride), 0
for y in range(h):
    f, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
    at += 1 + stride
    for i in range(stride):
        a = line[i - 1] if i else 0
        b, c = prev[i], (prev[i - 1] if i else 0)
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
ink = {(x, y) for y in range(h) for x in range(w) if not (rows[y][x // 8] >> (7 - x % 8)) & 1}
assert ink == {(23 + 10, 35 + 10), (23 + 130, 35 + 63)}, sorted(ink)[:10]
CHECK

# A queue that does not exist: the message box, and nothing reaches CUPS.
cat >> "$work/print.play" <<'PLAY'
expect-pixel 0 423 15
PLAY
run_print cups:no-such-queue
sleep 1
[ -e "$work/out/job-3" ] && fail "a job went out for a queue that does not exist"
# The port's account of both refusals, in CUPS's own words, and a job to
# the default queue.
timeout 20 lpadmin -d telmix-test || fail "lpadmin could not set the default queue"
TELMIX_CUPS_TEST=1 timeout 60 "$unit_tests" --gtest_filter='CupsServer.*' > "$work/unit.txt" 2>&1 ||
  { cat "$work/unit.txt" >&2; fail "the unit checks against the server failed"; }
grep -q "PASSED.*3 tests" "$work/unit.txt" || { cat "$work/unit.txt" >&2; fail "the unit checks did not run"; }
default_job=$(wait_job 3) || exit 1
[ "$(head -c 4 "$default_job" | tail -c 3)" = PNG ] || fail "the default queue's job is not a rendered page"
echo "cups test: raw, rendered, missing, refusing and default queue as expected"
