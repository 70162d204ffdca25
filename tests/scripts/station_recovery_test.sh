#!/usr/bin/env bash
# Kills the station program with SIGKILL at three points of a job's way,
# each in a home and under a computer name of its own (the three run side
# by side): just after its claim, in the middle of its batch and after its
# last page. The station started again under the same name prints the job
# exactly once, leaves no partial RIP job file and no page of another
# batch, and says once that it gave the job back. A second station started
# under a name that runs already is refused and touches nothing.
#   station_recovery_test.sh BUILD
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
station=$build/tazu/app/program/rastelo
printserver=$build/tools/printserver/cli/rastelo-printserver
settingswriter=$build/tools/settingswriter/cli/rastelo-settingswriter
jobwriter=$build/tools/jobwriter/cli/rastelo-jobwriter
stationprofile=$build/tools/stationprofile/rastelo-stationprofile

top=$(mktemp -d)
# Every process a scenario starts is listed, so that none outlives the test
# whatever way it ends.
cleanup() {
  kill -KILL $(jobs -p) $(cat "$top/pids" 2>/dev/null) 2>/dev/null || true
  rm -rf "$top"
}
trap cleanup EXIT
started() { echo "$1" >>"$top/pids"; }

unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR RASTELO_MACHINE_HIVE
export QT_QPA_PLATFORM=offscreen
pages=3
job="@Recovery job.kpj"

# The job file and the settings block, made once for every scenario.
work=$top/work
mkdir -p "$work"
python3 "$root/scripts/demo/make_photos.py" "$work"
python3 - "$root/scripts/demo/landscapes.json" "$work/job.json" "$pages" <<'PY'
import json, sys
job = json.load(open(sys.argv[1]))
job["name"] = "Recovery job"
job["pages"] = [dict(job["pages"][0], name="Page %d" % n) for n in range(1, int(sys.argv[3]) + 1)]
json.dump(job, open(sys.argv[2], "w"))
PY
(cd "$work" && "$jobwriter" job.json "$job")
python3 "$root/scripts/demo/make_profile.py" "$work/output.icc"

# Runs COMMAND... until it succeeds, for up to 100 s; false when it never did.
wait_for() {
  local deadline=$((SECONDS + 100))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.02
  done
}
exists() { compgen -G "$1" >/dev/null; }
count() { find "$1" -maxdepth 1 -name "$2" | wc -l; }

# One scenario: NAME and the file whose appearance is the moment of the kill
# (a glob below the scenario's home). Its failures go to its log.
scenario() {
  local name=$1 moment=$2
  local home=$top/$name
  local hot=$home/hot out=$home/out
  mkdir -p "$hot" "$out" "$home/server"
  export HOME=$home RASTELO_PIPE_DIR=$home/pipes RASTELO_COMPUTER_NAME=$name
  fail() { echo "FAILED ($name): $*"; exit 1; }

  python3 - "$home/server/settings.json" "$out" "$work/output.icc" <<'PY'
import json, sys
json.dump({
    "colour": {"mode": 1, "intent": 0, "source": 1},
    "outputProfile": sys.argv[3],
    "images": {"target": "Recovery output", "resolution": 30, "format": 10, "quality": 2},
    "placement": {"bitmaps": 5, "jobs": 0},
    "indexLine": {"bitmaps": 1, "jobs": 1},
    "parts": 0,
    "folder": sys.argv[2],
    "extension": "jpg",
}, open(sys.argv[1], "w"))
PY
  "$settingswriter" "$home/server/settings.json" "$home/server/settings.bin"
  "$stationprofile" --hot "Hot=$hot" --period 1 --rip-path "$out"
  "$printserver" --block "$home/server/settings.bin" >"$home/server/log" 2>&1 &
  local peer=$!
  started $peer
  wait_for grep -q '^listening' "$home/server/log" || fail "the peer never listened"

  cp "$work/$job" "$hot/"
  "$station" 2>"$home/first.log" &
  local first=$!
  started $first
  # A second station under the name is refused while the first runs (its
  # first scan comes 10 s after its start).
  wait_for test -e "$home/pipes/station-$name.lock" || fail "the station took no lock"
  local code=0
  timeout 60 "$station" 2>"$home/second.log" || code=$?
  [ "$code" -eq 1 ] || fail "a second station under the name ended with $code"
  grep -q "Another station runs on this computer under the name \"$name\"" "$home/second.log" ||
    fail "the second station said: $(cat "$home/second.log")"
  [ "$(ls "$hot")" = "$job" ] || fail "the second station touched the hot folder: $(ls "$hot")"

  wait_for exists "$home/$moment" || fail "never reached $moment: $(ls "$hot" "$out")"
  kill -KILL "$first"
  wait "$first" 2>/dev/null || true
  # What the kill left: the job still claimed unless it was disposed of
  # after its last page; in the middle of the batch, its partial file.
  local claimed=0
  exists "$hot/~#$name#*" && claimed=1
  [ "$claimed" -eq 1 ] || [ "$name" = LAST ] || fail "the kill came after the job was done"
  [ "$name" != MIDDLE ] || exists "$out/~@*" || fail "no partial RIP job file in the middle of the batch"

  # The station fetches the settings at its start and before every pass.
  fetches() { grep -c '^GetPrintSettings' "$home/server/log" || true; }
  local before
  before=$(fetches)
  "$station" 2>"$home/again.log" &
  local again=$!
  started $again
  # Printed: the job gone from the hot folder (deleted once printed), one
  # RIP job file, no partial one; and the station had time for two passes,
  # enough to claim a job it gave back.
  printed() {
    ! exists "$hot/*" && [ "$(count "$out" '@*.kpj')" -eq 1 ] && ! exists "$out/~@*"
  }
  settled() { [ "$(fetches)" -ge $((before + 3)) ] && printed; }
  wait_for settled || fail "not printed once: hot [$(ls "$hot")] out [$(ls "$out")]"
  kill -TERM "$again"
  wait "$again" || fail "the station did not end in order"
  kill -TERM "$peer"
  wait "$peer" 2>/dev/null || true

  printed || fail "changed after the end: hot [$(ls "$hot")] out [$(ls "$out")]"
  local kept base
  kept=$(basename "$(find "$out" -maxdepth 1 -name '@*.kpj')")
  base=${kept%.kpj}#
  [ "$(count "$out" '*.spl')" -eq "$pages" ] || fail "pages besides those of $kept: $(ls "$out")"
  [ "$(count "$out" "$base*.spl")" -eq "$pages" ] || fail "pages not of $kept: $(ls "$out")"
  # Told once by the station that gave the job back; after the last page a
  # job marked printed is disposed of, not given back.
  local told expected=0
  told=$(grep -c "went back to their hot folders" "$home/again.log" || true)
  [ "$claimed" -eq 1 ] && [ "$name" != LAST ] && expected=1
  [ "$name" = LAST ] && [ "$told" -le "$claimed" ] && expected=$told
  [ "$told" -eq "$expected" ] || fail "told $told times: $(cat "$home/again.log")"
  echo "$name: printed once as $kept"
}

pids=()
scenario CLAIM "hot/~#CLAIM#$job" >"$top/CLAIM.log" 2>&1 &
pids+=($!)
scenario MIDDLE "out/@Recovery job_*#1.spl" >"$top/MIDDLE.log" 2>&1 &
pids+=($!)
scenario LAST "out/@Recovery job_*#$pages.spl" >"$top/LAST.log" 2>&1 &
pids+=($!)
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
for name in CLAIM MIDDLE LAST; do
  cat "$top/$name.log"
done
exit $status
