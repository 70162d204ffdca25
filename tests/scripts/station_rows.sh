# What the script tests of the real station program share: the programs of
# a build, a top folder that goes with every process started under it,
# the job file and colour profile every row prints, a home per row with
# its own station name, print server's peer and folders, and rows run side
# by side. Sourced with the build folder as its argument:
#   source station_rows.sh BUILD
# With RASTELO_TEST_LOCK_DELAY_MS=N exported, every station the rows start
# waits N ms before each byte-range lock call (lock_faults.cpp), as on a
# slow file system: e.g. RASTELO_TEST_LOCK_DELAY_MS=1500 ctest -R station_
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
station=$build/tazu/app/program/rastelo
printserver=$build/tools/printserver/cli/rastelo-printserver
settingswriter=$build/tools/settingswriter/cli/rastelo-settingswriter
jobwriter=$build/tools/jobwriter/cli/rastelo-jobwriter
stationprofile=$build/tools/stationprofile/rastelo-stationprofile
no_xattr=$build/tests/scripts/libno_xattr.so
folder_faults=$build/tests/scripts/libfolder_faults.so
lock_faults=$build/tests/scripts/liblock_faults.so
# A station linked to the sanitizer's shared runtime needs it first.
asan=$(ldd "$station" | awk '/libasan/ {print $3}')
no_xattr_preload=${asan:+$asan:}$no_xattr
lock_faults_preload=${asan:+$asan:}$lock_faults

top=$(mktemp -d)
# Every process a row starts is listed, so that none outlives the test
# whatever way it ends; a station also ends with the process that started
# it (station_command).
cleanup() {
  kill -KILL $(jobs -p) $(cat "$top/pids" 2>/dev/null) 2>/dev/null || true
  rm -rf "$top"
}
trap cleanup EXIT
# Ended from outside (ctest's time-out, ^C), the test cleans up too.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
started() { echo "$1" >>"$top/pids"; }

unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_STATE_HOME XDG_RUNTIME_DIR RASTELO_MACHINE_HIVE RASTELO_TEST_KILL_AT
export QT_QPA_PLATFORM=offscreen
# This computer's station locks, apart from those of other tests: a folder
# like /run/lock, which every user may lock in (and reach).
export RASTELO_LOCK_DIR=$top/locks
mkdir -p "$RASTELO_LOCK_DIR"
chmod 755 "$top"
chmod 1777 "$RASTELO_LOCK_DIR"
pages=3
job="@Recovery job.kpj"
# Names unique to this run (at most 15 characters): other tests run
# stations side by side.
tag=$$

# The job file and the colour profile, made once for every row.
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

# How long a row waits for what it expects before it fails: only a row
# that is failing anyway ever gets there, so it lies far beyond what a
# sanitizer build takes beside busy processes (a batch of printer output
# has taken 90 s there). The test entries' time-outs leave room for it.
guard=480

# Runs COMMAND... until it succeeds, every $poll seconds, for up to $guard
# seconds; false when it never did.
poll=0.2
wait_for() {
  local deadline=$((SECONDS + guard))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep "$poll"
  done
}
exists() { compgen -G "$1" >/dev/null; }
count() { find "$1" -maxdepth 1 -name "$2" | wc -l; }
gone() { ! kill -0 "$1" 2>/dev/null; }

# With user=UID set, a row's home, its print server's peer and its station
# belong to that user (and a group of its number), as stations run by users
# of their own; only root can run them (need_users). Sets as to what runs a
# command as that user: a prefix of the command itself, so that a process
# started in the background is the one whose id $! gives.
as_user() {
  as=()
  [ -z "${user:-}" ] || as=(setpriv --reuid="$user" --regid="$user" --clear-groups)
}
# Whether root can run the station as the user UID: setpriv is there, the
# switch works and the user can reach the program. Says why not when not.
runs_as() {
  command -v setpriv >/dev/null || { echo "setpriv is missing"; return 1; }
  setpriv --reuid="$1" --regid="$1" --clear-groups true || { echo "root cannot become the user $1"; return 1; }
  setpriv --reuid="$1" --regid="$1" --clear-groups test -x "$station" ||
    { echo "the user $1 cannot reach $station (a folder on its way is closed to other users)"; return 1; }
}
# For a test that runs stations as the users UID...: run by any user but
# root, it says so and ends as skipped (77, the code its ctest entry takes
# to mean skipped); run by root, it fails when a switch does not work,
# rather than passing with nothing tested.
#   need_users UID...
need_users() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: only root can run stations as other users"
    exit 77
  fi
  local uid
  for uid in "$@"; do
    runs_as "$uid" || { echo "FAILED: run by root, yet cannot run stations as other users"; exit 1; }
  done
}

# A row's home: the station's settings, its hot folder ($hot unless HOT is
# given), its RIP folder ($out) and its print server's peer. NAME becomes
# the station's name; AFTER, the hot folder's after-printing action. The
# output is image files in the RIP folder, or with output=printer the
# documents of the build's "Raster Printer" in $out/documents.
#   [output=printer] home NAME [AFTER [HOT]]
home() {
  name=$1
  home=$top/$1
  hot=${3:-$home/hot}
  out=$home/out
  mkdir -p "$home/hot" "$out" "$home/server"
  [ "${output:-images}" != printer ] || mkdir -p "$out/documents"
  export HOME=$home RASTELO_PIPE_DIR=$home/pipes RASTELO_COMPUTER_NAME=$name
  python3 - "$home/server/settings.json" "$out" "$work/output.icc" "${output:-images}" <<'PY'
import json, sys
settings = {
    "colour": {"mode": 1, "intent": 0, "source": 1},
    "outputProfile": sys.argv[3],
    "images": {"target": "Recovery output", "resolution": 30, "format": 10, "quality": 2},
    "placement": {"bitmaps": 5, "jobs": 0},
    "indexLine": {"bitmaps": 1, "jobs": 1},
    "parts": 0,
    "folder": sys.argv[2],
    "extension": "jpg",
}
if sys.argv[4] == "printer":
    del settings["images"]
    settings.update(printer={"name": "Raster Printer"}, folder=sys.argv[2] + "/documents", extension="prn")
json.dump(settings, open(sys.argv[1], "w"))
PY
  "$settingswriter" "$home/server/settings.json" "$home/server/settings.bin"
  [ -z "${user:-}" ] || chown -R "$user:$user" "$home"
  as_user
  "${as[@]}" "$stationprofile" --hot "Hot=$hot" --after-printing "${2:-delete}" --period 1 --rip-path "$out"
  peer_log=$home/server/log
  "${as[@]}" "$printserver" --block "$home/server/settings.bin" >"$peer_log" 2>&1 &
  peer=$!
  started $peer
  wait_for grep -q '^listening' "$peer_log" || fail "the peer never listened"
  runs=0
}
fail() { echo "FAILED ($name): $*"; exit 1; }

# The station fetches the settings at its start; then before each pass,
# and before each batch but the one that follows a pass's finds at once.
fetches() { grep -c '^GetPrintSettings' "$peer_log" || true; }

# Sets command to what runs the station after ENV... (variables, then
# wrappers such as a tracer, which end in the station's place). The
# preloads among ENV (LD_PRELOAD=...) go to the station alone, with
# lock_faults added when the caller asks for slow locks
# (RASTELO_TEST_LOCK_DELAY_MS exported); and the station is killed as soon
# as the process that started it ends: a row that fails, or a tracer that
# the cleanup kills, takes its station with it.
station_command() {
  local preload= arg
  local -a before=()
  for arg in "$@"; do
    case $arg in
      LD_PRELOAD=*) preload=${arg#LD_PRELOAD=} ;;
      *) before+=("$arg") ;;
    esac
  done
  if [ -n "${RASTELO_TEST_LOCK_DELAY_MS:-}" ]; then
    if [ -n "$preload" ]; then preload=$preload:$lock_faults; else preload=$lock_faults_preload; fi
  fi
  command=(env "${before[@]}" setpriv --pdeathsig KILL env ${preload:+"LD_PRELOAD=$preload"} "$station")
}

# Starts the station in the background (ENV... before it, e.g. a kill point);
# its error output goes to $home/run<N>.log, the last in $log.
start() {
  runs=$((runs + 1))
  log=$home/run$runs.log
  as_user
  station_command "$@"
  "${as[@]}" "${command[@]}" 2>"$log" &
  pid=$!
  started $pid
  since=$(fetches)
}
# Runs the station in the foreground (ENV... before it, as start), as the
# user $user when set: a station that must end by itself, at the guard
# at the latest. Its status is the station's, 124 at the guard.
run_station() {
  as_user
  station_command "$@"
  "${as[@]}" setpriv --pdeathsig KILL timeout "$guard" "${command[@]}"
}
# Waits until the station has ended PASSES passes (or batches) since its
# start. They run one after another, and the fetch before one comes only
# once the one before it has ended (the next pass's timer is set at the
# end of one): the fetch after the start's and the first pass's says that
# the first pass is over, with the claims it gave back; and so on.
passes() { [ "$(fetches)" -ge $((since + $1 + 2)) ]; }
# The station killed itself at its kill point.
killed() {
  wait_for gone "$pid" || fail "never reached its kill point: hot [$(ls "$hot")] out [$(ls "$out")]"
  local code=0
  wait "$pid" 2>/dev/null || code=$?
  [ "$code" -eq 137 ] || fail "ended with $code, not killed: $(cat "$log")"
}
# Ends the station in order, as a service manager would.
stop() {
  kill -TERM "$pid"
  wait "$pid" || fail "the station did not end in order: $(cat "$log")"
}
told() { grep -c "$1" "$log" || true; }

# Holds a read lock of the whole file PATH from a process of its own until
# release_claim, as a station does on each claim it works on: a claim there
# is then live to any station that looks. (A lock of flock(2), as
# util-linux's flock takes, is not one a station looks for.)
hold_claim() {
  local ready=$top/held.$BASHPID
  rm -f "$ready"
  python3 -c 'import fcntl, sys, time
claim = open(sys.argv[1])
fcntl.lockf(claim, fcntl.LOCK_SH)
open(sys.argv[2], "w").close()
time.sleep(100000)' "$1" "$ready" &
  holder=$!
  started $holder
  wait_for holding "$ready" || fail "no lock of $1 taken"
  [ -e "$ready" ] || fail "cannot lock $1"
}
holding() { [ -e "$1" ] || gone "$holder"; }
release_claim() {
  kill -KILL "$holder"
  wait "$holder" 2>/dev/null || true
}

# RIP job files in the RIP folder, whole, each with its pages and nothing
# else; none partial.
printed() {
  [ "$(count "$out" '@*.kpj')" -eq "$1" ] && ! exists "$out/~@*" &&
    [ "$(count "$out" '*.spl')" -eq $(($1 * pages)) ]
}
# The hot folder holds FILES... and nothing else (the station's lock file
# aside, while it runs).
holds() {
  [ "$(cd "$hot" && find . -mindepth 1 -maxdepth 1 ! -name "~#$name.lock" -printf '%P\n' | sort | tr '\n' '|')" = \
    "$(printf '%s\n' "$@" | sed '/^$/d' | sort | tr '\n' '|')" ]
}
audit() {
  printed "$1" || fail "not printed $1 time(s): out [$(ls "$out")]"
  shift
  holds "$@" || fail "the hot folder holds [$(ls "$hot")], not [$*]"
}
# Runs ROW NAME ARGS... in a subshell of its own, its output into its log.
pids=()
rows=()
row() {
  local name=$2
  (
    "$@"
    echo "$name: ok"
  ) >"$top/$name.log" 2>&1 &
  pids+=($!)
  rows+=("$name")
}
# Waits for every row and prints their logs; the script's status.
finish_rows() {
  local status=0 i
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || status=1
  done
  for name in "${rows[@]}"; do
    cat "$top/$name.log"
  done
  return $status
}
