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
#   recorded.
# Where this test may mount file systems (as root), the state folder is a
# real read-only or full file system in a mount name space of the
# station's own; elsewhere a preloaded library answers for it as the
# kernel does.
#   station_edges_test.sh BUILD
set -euo pipefail
source "$(dirname "$0")/station_rows.sh" "$1"
folder_faults_preload=${asan:+$asan:}$build/tests/scripts/libfolder_faults.so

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

row row_record_folder "READONLY$tag" read-only "is on a read-only file system"
row row_record_folder "FULL$tag" full "is full"
row row_lock_in_the_way "LOCKDIR$tag"
row row_sync_order "IMAGES$tag" images
row row_sync_order "PRINTER$tag" printer
finish_rows
