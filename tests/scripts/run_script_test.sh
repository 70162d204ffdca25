#!/usr/bin/env bash
# Runs scripts/run.sh headless with the programs of the build given, in a
# temporary home: waits until the station has printed every demo job (the
# hot folder empty, a RIP job file for each), ends it with SIGTERM and
# checks the output files, the saved settings and that the peer stopped.
# Then runs it again on a long job and ends it with SIGTERM while the job is
# being RIPed: the job goes back to the hot folder under its own name and
# the batch leaves no output. While that job is RIPed, a third start is
# refused: it names the running station and changes nothing of the demo.
#   run_script_test.sh BUILD
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/../.." && pwd)

home=$(mktemp -d)
demo=$home/.local/share/rastelo/demo
script_pid=
# run.sh goes, and with it the station and the peer it started (which it
# names in run.pids), whatever way the test ends.
cleanup() {
  if [ -n "$script_pid" ]; then
    kill -KILL "$script_pid" $(sed -n 's/^\(station\|peer\)_pid=\([0-9][0-9]*\)$/\2/p' "$demo/run.pids" 2>/dev/null) \
      2>/dev/null || true
  fi
  rm -rf "$home"
}
trap cleanup EXIT
# Ended from outside (ctest's time-out, ^C), the test cleans up too.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
fail() {
  echo "FAILED: $*" >&2
  echo "--- run.sh output" >&2
  cat "$home/run.log" >&2 || true
  exit 1
}

# Runs COMMAND... until it succeeds, while run.sh runs, for up to 300 s.
wait_for() {
  local what=$1 deadline=$((SECONDS + 300))
  shift
  until "$@"; do
    kill -0 "$script_pid" 2>/dev/null || fail "run.sh ended early"
    [ $SECONDS -lt $deadline ] || fail "$what: not in time"
    sleep 0.05
  done
}
# Ends run.sh as a service manager would; it must end well.
stop_run() {
  kill -TERM "$script_pid"
  local code=0
  wait "$script_pid" || code=$?
  script_pid=
  [ "$code" -eq 0 ] || fail "run.sh ended with $code"
}
demo_printed() {
  [ -d "$demo/hot" ] && ! compgen -G "$demo/hot/@*.kpj" >/dev/null &&
    [ "$(find "$demo/output" -maxdepth 1 -name '@*.kpj' 2>/dev/null | wc -l)" -eq "$jobs" ]
}

export HOME=$home
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR RASTELO_MACHINE_HIVE
export RASTELO_PIPE_DIR=$home/pipes
export QT_QPA_PLATFORM=offscreen
# A station name of this test's own: no two stations of one name run on a
# computer, and other tests run stations beside this one.
export RASTELO_COMPUTER_NAME=RUN$$
# The build folder given relative to where run.sh is started, as from a
# source folder.
cd "$home"
RASTELO_RUN_BUILD=$(realpath --relative-to="$home" "$build")
export RASTELO_RUN_BUILD RASTELO_RUN_SKIP_BUILD=1

bash "$root/scripts/run.sh" >"$home/run.log" 2>&1 &
script_pid=$!

jobs=4
# The demo's four jobs are printed and deleted from the hot folder; a batch
# that fails gives its file back, so this then runs out of time.
wait_for "the demo jobs printed" demo_printed
stop_run

# Image files beside the RIP job files, one per page: JPEG, and holding
# their pictures (a blank page of the demo's size takes about 15 KB).
images=$(find "$demo/output" -maxdepth 1 -name '@*#*.spl' | wc -l)
[ "$images" -eq 5 ] || fail "expected 5 image files, found $images"
while IFS= read -r -d '' image; do
  [ "$(head -c 3 "$image" | od -An -tx1 | tr -d ' ')" = ffd8ff ] || fail "not a JPEG: $image"
  [ "$(stat -c %s "$image")" -gt 16000 ] || fail "blank: $image"
done < <(find "$demo/output" -maxdepth 1 -name '@*#*.spl' -print0)

# The settings saved at the orderly end: every section, and the demo's
# hot folder and RIP folder.
hive=$home/.config/rastelo/user-hive.txt
[ -f "$hive" ] || fail "no settings saved"
for section in General Hot RIP 'Index Line - Bitmaps' 'Index Line - Scripts' LUTs; do
  grep -qF "Rastelo\\$section]" "$hive" || fail "section $section not saved"
done
grep -qF "$demo/output" "$hive" || fail "the RIP folder is not the demo's"

# The peer is gone with the station.
grep -q '^listening' "$demo/server/printserver.log" || fail "the peer never listened"
python3 - "$home/pipes/kw_rastelo" <<'PY' || fail "the peer still listens"
import socket, sys
s = socket.socket(socket.AF_UNIX)
try:
    s.connect(sys.argv[1])
except OSError:
    sys.exit(0)
sys.exit(1)
PY

# Second run: the station's own settings are kept, and a job being RIPed
# when SIGTERM comes is given back.
work=$(mktemp -d "$home/long.XXXXXX")
python3 "$root/scripts/demo/make_photos.py" "$work"
python3 - "$root/scripts/demo/landscapes.json" "$work/long.json" <<'PY'
import json, sys
job = json.load(open(sys.argv[1]))
job["name"] = "Long job"
job["pages"] = [dict(job["pages"][0], name="Page %d" % n) for n in range(1, 61)]
json.dump(job, open(sys.argv[2], "w"))
PY
(cd "$work" && "$build/tools/jobwriter/cli/rastelo-jobwriter" long.json "@Long job.kpj")
mv "$work/@Long job.kpj" "$demo/hot/"
rm -rf "$work"

bash "$root/scripts/run.sh" >"$home/run.log" 2>&1 &
script_pid=$!
# Its RIP job file is named only when whole; its first page's image file
# says that it is being RIPed.
wait_for "the long job started" compgen -G "$demo/output/@Long job_*#1.spl"

# A start while the demo runs: refused at once, naming the station that
# runs it, with the hot folder, the settings block, the profile and the
# peer's log as they were (the log may only have grown).
demo_state() {
  ls -A "$demo/hot"
  stat -c '%n %s %y' "$demo/server/settings.json" "$demo/server/settings.bin" "$demo/server/output.icc" "$hive"
}
before=$(demo_state)
cp "$demo/server/printserver.log" "$home/peer-log-before"
code=0
bash "$root/scripts/run.sh" >"$home/second.log" 2>&1 || code=$?
[ "$code" -ne 0 ] || fail "a second start succeeded"
[ "$(demo_state)" = "$before" ] || fail "a second start changed the demo: $before -> $(demo_state)"
cmp -s -n "$(stat -c %s "$home/peer-log-before")" "$home/peer-log-before" "$demo/server/printserver.log" ||
  fail "a second start rewrote the peer's log"
[ "$(wc -l <"$home/second.log")" -eq 1 ] || fail "a second start said more than one line: $(cat "$home/second.log")"
said=$(cat "$home/second.log")
named='^A station \(rastelo, pid ([0-9]+)\) and its print-server peer \(pid [0-9]+\) '
named+='already run this demo in .*; end them with: kill ([0-9]+)$'
[[ $said =~ $named && ${BASH_REMATCH[1]} = "${BASH_REMATCH[2]}" ]] ||
  fail "a second start did not name the station and how to end it: $said"
station_pid=${BASH_REMATCH[1]}
[ "$(cat "/proc/$station_pid/comm" 2>/dev/null)" = rastelo ] || fail "pid $station_pid is not the station"
stop_run
[ "$(ls "$demo/hot")" = "@Long job.kpj" ] || fail "the long job was not given back: $(ls "$demo/hot")"
! compgen -G "$demo/output/@Long job_*" >/dev/null || fail "the stopped batch left output"
[ "$(find "$demo/output" -maxdepth 1 -name '@*.kpj' | wc -l)" -eq "$jobs" ] || fail "the first run's output changed"
grep -qF "$demo/output" "$hive" || fail "the second run lost the RIP folder"
echo "run.sh printed $jobs jobs into $images image files, gave a stopped job back and ended in order twice"
