#!/usr/bin/env bash
# Runs one scenario script with telmix-play in a folder of its own.
#   run-scenario.sh TELMIX-PLAY TELMIX.TLX SCRIPT OUTPUT-FOLDER
# Lines "#= resource none" or "#= resource size N" in the script change the
# resource file the program finds; "#= status N" is the exit status expected
# (0 by default); "#= env NAME=VALUE" sets a variable for the run;
# "#= serial COMn send=FILE expect=FILE" puts a pseudo-terminal peer on the
# port (serial-peer.py; FILE beside the script); "#= run COMMAND" runs a
# shell command in the folder first (fixtures made at test time; the
# programs of the build, such as telmix-pcxgen, are on its PATH); "#= open
# FILE" starts the program with FILE to open; "#= setting KEY = VALUE" is a
# line of the folder's settings file; "#= peer COMn COMMAND" runs COMMAND (a
# real Kermit or XModem program) on a pseudo-terminal of socat's that is
# the port's device, started when the program opens the port ("#= peer-pipes
# COMn COMMAND": the same with COMMAND on pipes, not a terminal of its own, as
# lrzsz needs to deliver its last ACK); "#= check
# COMMAND" runs after the program and the peer have ended, and must succeed.
set -u
play=$1 resource=$2 script=$3 out=$4
rm -rf "$out" && mkdir -p "$out" || exit 2
expected=0
envs=()
open_file=()
peers=()
setup=()
settings=()
checks=()
peer_port=""
peer_command=""
peer_stdio=""
here=$(cd "$(dirname "$script")" && pwd)
resource_mode=copy
size=""
while read -r _ key a b; do
  case "$key" in
    resource) resource_mode=$a; size=${b:-} ;;
    status) expected=$a ;;
    env) envs+=("$a") ;;
    open) open_file=("$a") ;;
    serial) port_spec=$a
            for option in $b; do port_spec+=":${option%%=*}=$here/${option#*=}"; done
            peers+=(--port "$port_spec") ;;
    run) setup+=("$a${b:+ $b}") ;;
    setting) settings+=("$a${b:+ $b}") ;;
    peer) peer_port=$a; peer_command=$b; peer_stdio=,pty,rawer,setsid,ctty ;;
    peer-pipes) peer_port=$a; peer_command=$b; peer_stdio="" ;;
    check) checks+=("$a${b:+ $b}") ;;
  esac
done < <(grep -E '^#= ' "$script")
case "$resource_mode" in
  copy) cp "$resource" "$out/TELMIX.TLX" ;;
  none) ;;
  size) head -c "$size" /dev/zero > "$out/TELMIX.TLX"
        dd if="$resource" of="$out/TELMIX.TLX" conv=notrunc status=none bs=1 count="$size" 2>/dev/null || true ;;
esac
# The program also looks for its resource file beside itself: run a copy
# from the folder, so that the folder alone decides.
cp "$play" "$out/telmix-play" || exit 2
cd "$out" || exit 2
# The settings file is the folder's own (telmix/telmix.conf, made by a "#= run"
# line), never the user's.
export XDG_CONFIG_HOME=$PWD
build=$(cd "$(dirname "$play")" && pwd)
for command in "${setup[@]+"${setup[@]}"}"; do
  PATH="$build:$here:$PATH" bash -c "$command" || { echo "set-up failed: $command" >&2; exit 2; }
done
if [ ${#settings[@]} -gt 0 ]; then
  mkdir -p telmix && printf '%s\n' "${settings[@]}" > telmix/telmix.conf
fi
peer_pid=""
if [ -n "$peer_port" ]; then
  # The peer starts once the program opens the port (wait-slave), and is
  # bounded in time whatever it does.
  device=$PWD/peer-${peer_port,,}
  PATH="$build:$PATH" timeout 60 socat PTY,link="$device",rawer,wait-slave \
    SYSTEM:"$peer_command$peer_stdio" 2> peer.txt &
  peer_pid=$!
  for _ in $(seq 200); do [ -e "$device" ] && break; sleep 0.02; done
  envs+=("TELMIX_$peer_port=$device")
fi
runner=()
[ ${#peers[@]} -gt 0 ] && runner=(python3 "$here/serial-peer.py" "${peers[@]}" --)
env "${envs[@]+"${envs[@]}"}" "${runner[@]+"${runner[@]}"}" ./telmix-play "$script" "${open_file[@]+"${open_file[@]}"}" > stdout.txt 2> stderr.txt
status=$?
cat stdout.txt
cat stderr.txt >&2
if [ "$status" -ne "$expected" ]; then
  echo "scenario $(basename "$script"): exit status $status, expected $expected" >&2
  exit 1
fi
if [ -n "$peer_pid" ]; then
  # A peer that serves on (a Kermit server) is ended a few seconds after the
  # program.
  for _ in $(seq 50); do kill -0 "$peer_pid" 2> /dev/null || break; sleep 0.1; done
  kill "$peer_pid" 2> /dev/null
  wait "$peer_pid"
  echo "peer ($peer_command) ended with status $?"
  cat peer.txt >&2
fi
for command in "${checks[@]+"${checks[@]}"}"; do
  PATH="$build:$here:$PATH" bash -c "$command" || { echo "scenario $(basename "$script"): check failed: $command" >&2; exit 1; }
done
exit 0
