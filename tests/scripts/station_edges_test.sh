#!/usr/bin/env bash
# The real station program where its safeguards meet a machine that does
# not cooperate, and the order in which a batch reaches the disk:
# - its state folder on a read-only file system, and on a full one: every
#   job printed once, and the operator told once, naming the folder;
# - a directory where a hot folder's lock file belongs: the jobs print, and
#   the operator is told that the folder is not locked;
# - a batch of image files and one of printer output, traced: every file
#   the print server reads is synced before the RIP job file takes its
#   name, the RIP folder after that, and only then is the hand-over
#   recorded;
# - syncs in the RIP folder that fail: a page's fails the batch, which
#   leaves nothing, and the job prints once the disk works again; the
#   folder's after the job file took its name leaves the batch printed and
#   recorded, and the operator told;
# - syncs that cannot be done (a file system that syncs nothing, a folder
#   this user may write in but not open): every job printed once, and the
#   operator told once, naming the folder.
# Where this test may mount file systems (as root), the state folder is a
# real read-only or full file system in a mount name space of the
# station's own; elsewhere a preloaded library answers for it as the
# kernel does.
#   station_edges_test.sh BUILD
set -euo pipefail
source "$(dirname "$0")/station_rows.sh" "$1"
folder_faults_preload=${asan:+$asan:}$folder_faults

# The process whose parent is PID.
child_of() { grep -l "^PPid:[[:space:]]*$1\$" /proc/[0-9]*/status 2>/dev/null | head -1 | cut -d/ -f3; }

can_mount() { [ "$(id -u)" -eq 0 ] && unshare -m mount -t tmpfs tmpfs "$top" 2>/dev/null; }

# Starts the station with FOLDER on a file system that is read-only or
# full (MODE "read-only" or "full").
start_with_faulty() {
  local mode=$1 folder=$2
  # The records' folder is there, as a station that ran before left it.
  mkdir -p "$folder/printed"
  if ! can_mount; then
    start LD_PRELOAD="$folder_faults_preload" RASTELO_FAULT="$mode" RASTELO_FAULT_FOLDER="$folder"
  elif [ "$mode" = read-only ]; then
    start unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs "$0" && mkdir "$0/printed" &&
      mount -o remount,ro "$0" && exec "$@"' "$folder"
  else
    # Nothing more fits.
    start unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs "$0" && mkdir "$0/printed" &&
      { dd if=/dev/zero of="$0/filler" bs=4096 2>/dev/null || true; } && exec "$@"' "$folder"
  fi
}

# The state folder cannot take a record: both jobs print once, and the
# operator is told once why, of which folder.
row_record_folder() {
  home "$1"
  local mode=$2 reason=$3 records=$home/.local/state/rastelo/printed
  cp "$work/$job" "$hot/"
  cp "$work/$job" "$hot/@Second job.kpj"
  start_with_faulty "$mode" "$home/.local/state/rastelo"
  wait_for printed 2 || fail "not printed twice: out [$(ls "$out")] $(cat "$log")"
  wait_for passes 3 || fail "no passes after printing"
  stop
  audit 2
  [ "$(told "cannot keep its records of the jobs it hands to the print server in \"$records\"")" -eq 1 ] ||
    fail "told $(told "cannot keep its records") times: $(cat "$log")"
  grep -q "$reason" "$log" || fail "the reason is not told: $(cat "$log")"
}

# A directory where the hot folder's lock file belongs: printed all the
# same, and told once.
row_lock_in_the_way() {
  home "$1"
  mkdir "$hot/~#$name.lock"
  cp "$work/$job" "$hot/"
  start
  wait_for printed 1 || fail "not printed: out [$(ls "$out")] $(cat "$log")"
  wait_for passes 3 || fail "no passes after printing"
  stop
  audit 1
  [ "$(told "is used without this station's lock \"~#$name.lock\" there: a directory stands under that name")" -eq 1 ] ||
    fail "not told once: $(cat "$log")"
}

# One batch traced: the calls of the RIP worker, in their order, checked
# against the files the batch left.
row_sync_order() {
  output=$2 home "$1"
  cp "$work/$job" "$hot/"
  # The leak check cannot work under a tracer.
  start ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=1 strace -f -ff -qq -y --seccomp-bpf -o "$home/trace" -e trace=fsync,fdatasync,rename,renameat,renameat2 --
  wait_for exists "$out/@*.kpj" || fail "not printed: out [$(ls "$out")] $(cat "$log")"
  wait_for passes 2 || fail "no passes after printing"
  # strace hands a signal of its own on to nobody: the station is ended
  # itself.
  kill -TERM "$(child_of "$pid")"
  wait "$pid" || fail "the station did not end in order: $(cat "$log")"
  local served=$out
  [ "$2" != printer ] || served=$out/documents
  python3 - "$home/trace" "$out" "$served" "$home/.local/state/rastelo/printed" <<'PY' || fail "out of order"
import glob, os, re, sys
trace, out, served, records = sys.argv[1:]
call = re.compile(r'^(\w+)\((.*)\) += (-?\d+)')
fd_path = re.compile(r'^\d+<(.*)>$')
files = sorted(os.path.join(served, f) for f in os.listdir(served) if os.path.isfile(os.path.join(served, f)) and not f.endswith('.kpj'))
job = glob.glob(os.path.join(out, '@*.kpj'))
assert len(job) == 1 and files, (job, files)
job = job[0]
partial = os.path.join(out, '~' + os.path.basename(job))
for name in glob.glob(trace + '.*'):
    calls = []
    for line in open(name):
        m = call.match(line)
        if m and m.group(3) == '0':
            calls.append((m.group(1), m.group(2)))
    def synced(path):
        return [i for i, (f, a) in enumerate(calls) if f in ('fsync', 'fdatasync') and fd_path.match(a) and
                os.path.normpath(fd_path.match(a).group(1)) == os.path.normpath(path)]
    handed = [i for i, (f, a) in enumerate(calls) if f.startswith('rename') and '"%s"' % job in a]
    if not handed:
        continue
    r = handed[0]
    faults = []
    for path in files + [partial] + ([served] if served != out else []):
        if not any(i < r for i in synced(path)):
            faults.append('not synced before the hand-over: ' + path)
    after = [i for i in synced(out) if i > r]
    recorded = [i for i, (f, a) in enumerate(calls) if f == 'rename' and records in a and '.printed.new' in a]
    if not after:
        faults.append('the RIP folder is not synced after the hand-over')
    if not recorded or not after or recorded[0] < after[0]:
        faults.append('the record is not written after the RIP folder is synced')
    for fault in faults:
        print(fault)
    print('\n'.join('%s(%s)' % c for c in calls))
    sys.exit(1 if faults else 0)
print('no hand-over traced')
sys.exit(1)
PY
}

# Starts the station with FAULT on the syncs in the RIP folder (as
# folder_faults.cpp names them), and more ENV... before it.
start_with_sync_fault() {
  start LD_PRELOAD="$folder_faults_preload" RASTELO_FAULT="$1" RASTELO_FAULT_FOLDER="$out" \
    RASTELO_FAULT_LOG="$home/faults" "${@:2}"
}

# A page's sync fails: the batch fails and leaves nothing, and the job is
# back in its hot folder, unrecorded: the station started again on a disk
# that works prints it.
row_sync_fails() {
  home "$1"
  cp "$work/$job" "$hot/"
  start_with_sync_fault sync-io-error
  wait_for exists "$home/faults" || fail "no sync failed: out [$(ls "$out")] $(cat "$log")"
  wait_for holds "$job" || fail "the job is not back in its hot folder: [$(ls "$hot")]"
  stop
  [ -z "$(ls -A "$out")" ] || fail "the failed batch left [$(ls "$out")]"
  start
  wait_for printed 1 || fail "not printed once the disk worked: out [$(ls "$out")] $(cat "$log")"
  wait_for passes 2 || fail "no passes after printing"
  stop
  audit 1
}

# The RIP folder's sync fails after the job file took its name: the batch
# stands, is recorded and its job disposed of as printed, and the operator
# is told.
row_hand_over_sync_fails() {
  home "$1"
  cp "$work/$job" "$hot/"
  start_with_sync_fault sync-after-hand-over
  wait_for printed 1 || fail "not printed: out [$(ls "$out")] $(cat "$log")"
  wait_for passes 3 || fail "no passes after printing"
  stop
  audit 1
  [ "$(told "The output folder \"$out\" could not be synced to the disk after a RIP job file took its name")" -eq 1 ] ||
    fail "not told once: $(cat "$log")"
}

# N RIP job files whole in the RIP folder, none partial, with the pages of
# each put out: in the RIP folder, or as documents with printer output.
handed_over() {
  if [ "${output:-images}" = printer ]; then
    [ "$(count "$out" '@*.kpj')" -eq "$1" ] && ! exists "$out/~@*" &&
      [ "$(count "$out/documents" '*.prn')" -eq $(($1 * pages)) ]
  else
    printed "$1"
  fi
}

# Syncs that cannot be done print both jobs once and are told once for
# each folder.
row_cannot_sync() {
  local output=$3
  home "$1"
  local fault=$2 text=$4 folders=("$out")
  [ "$3" != printer ] || folders+=("$out/documents")
  cp "$work/$job" "$hot/"
  cp "$work/$job" "$hot/@Second job.kpj"
  start_with_sync_fault "$fault"
  wait_for handed_over 2 || fail "not printed twice: out [$(ls "$out")] $(cat "$log")"
  wait_for passes 3 || fail "no passes after printing"
  stop
  handed_over 2 || fail "not printed twice: out [$(ls "$out")]"
  holds || fail "the hot folder holds [$(ls "$hot")]"
  local folder
  for folder in "${folders[@]}"; do
    [ "$(told "The output folder \"$folder\" $text")" -eq 1 ] || fail "not told once of $folder: $(cat "$log")"
  done
}

row row_record_folder "READONLY$tag" read-only "is on a read-only file system"
row row_record_folder "FULL$tag" full "is full"
row row_lock_in_the_way "LOCKDIR$tag"
row row_sync_order "IMAGES$tag" images
row row_sync_order "PRINTER$tag" printer
row row_sync_fails "SYNCEIO$tag"
row row_hand_over_sync_fails "HANDOVER$tag"
row row_cannot_sync "SYNCEINVAL$tag" sync-invalid printer "is on a file system that does not sync to its disk"
row row_cannot_sync "UNREADABLE$tag" unreadable images "cannot be synced to the disk: this user may write in it but not open it"
finish_rows
