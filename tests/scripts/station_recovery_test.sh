#!/usr/bin/env bash
# Every job printed exactly once, whatever happens to a station: the real
# station program killed at each step of a job's way (a test-only switch
# makes it kill itself there, as kill -9 or a power cut would), started
# again, and the RIP folder audited; a printed file whose disposal keeps
# failing, over two restarts; a printed file put back by hand and a kill
# right after its claim; a hot folder that appears after the start; a
# second station of the same name under another runtime folder and another
# user; one of the same name on "another computer" (a lock folder of its
# own) sharing the hot folder, also started once the first one's lock file
# was removed by hand in the middle of a job; a station on a file system
# whose locks do not answer. Where the kills are, the hot folders lie as
# on a share without extended attributes (a preloaded library refuses them).
# The rows run side by side, each in a home and under a name of its own.
#   station_recovery_test.sh BUILD
set -euo pipefail
source "$(dirname "$0")/station_rows.sh" "$1"

# Started again after a kill: it prints what it must and settles for three
# passes, then ends in order.
restart_and_settle() {
  start LD_PRELOAD="$no_xattr_preload"
  wait_for passes 3 || fail "no passes after the restart"
  wait_for printed "$1" || fail "not printed $1 time(s) after the restart: out [$(ls "$out")]"
  wait_for passes 6 || fail "no passes after printing"
  stop
}

# A kill at STEP; the job printed EXPECTED times in all, and told as given
# back TOLD times by the restarted station.
row_kill() {
  home "$1"
  local step=$2 expected=$3 told_back=$4
  cp "$work/$job" "$hot/"
  start LD_PRELOAD="$no_xattr_preload" RASTELO_TEST_KILL_AT="$step"
  killed
  restart_and_settle "$expected"
  audit "$expected"
  [ "$(told "went back to their hot folders")" -eq "$told_back" ] || fail "told $(told "went back") times"
}

# Killed in the middle of its batch: the partial RIP job file goes, the job
# is printed once. The batch is held there by a disk that stops answering
# its first sync in the RIP folder.
row_middle() {
  home "$1"
  cp "$work/$job" "$hot/"
  start LD_PRELOAD="$no_xattr_preload:$folder_faults" RASTELO_FAULT=sync-stall RASTELO_FAULT_FOLDER="$out" \
    RASTELO_FAULT_LOG="$home/faults"
  wait_for exists "$home/faults" || fail "the batch never began: out [$(ls "$out")] $(cat "$log")"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  exists "$out/~@*" || fail "no partial RIP job file in the middle of the batch"
  restart_and_settle 1
  audit 1
}

# The printed file's disposal is refused (an empty prefix): it keeps its
# claim, and each start says so once and prints nothing.
row_refused() {
  home "$1" prefix=
  cp "$work/$job" "$hot/"
  start LD_PRELOAD="$no_xattr_preload"
  wait_for printed 1 || fail "never printed"
  wait_for passes 3 || fail "no passes after printing"
  stop
  local again
  for again in 1 2; do
    start LD_PRELOAD="$no_xattr_preload"
    wait_for passes 3 || fail "no passes after restart $again"
    stop
    [ "$(told "was printed; its file could not be put away")" -eq 1 ] || fail "restart $again told: $(cat "$log")"
    audit 1 "~#$name#$job"
  done
}

# Printed, its disposal refused; put back by hand to be printed again, and
# killed right after its new claim: printed again, not lost. Extended
# attributes work here, as they may on a local disk.
row_by_hand() {
  home "$1" prefix=
  cp "$work/$job" "$hot/"
  start
  wait_for printed 1 || fail "never printed"
  wait_for passes 3 || fail "no passes after printing"
  stop
  mv "$hot/~#$name#$job" "$hot/$job"
  start RASTELO_TEST_KILL_AT=claimed
  killed
  start
  wait_for printed 2 || fail "the job put back was not printed again: out [$(ls "$out")]"
  wait_for passes 3 || fail "no passes after printing"
  stop
  audit 2 "~#$name#$job"
}

# The hot folder is not there at the start (a share mounted later): the
# claim an earlier run left in it goes back once it appears.
row_late_folder() {
  home "$1" delete "$top/$1/late"
  mkdir -p "$home/staging"
  cp "$work/$job" "$home/staging/~#$name#$job"
  start LD_PRELOAD="$no_xattr_preload"
  wait_for passes 2 || fail "no passes"
  mv "$home/staging" "$hot"
  wait_for printed 1 || fail "the claim in the folder that came later was not given back"
  wait_for passes 3 || fail "no passes after printing"
  stop
  audit 1
  [ "$(told "went back to their hot folders")" -eq 1 ] || fail "told $(told "went back") times"
}

# A second station of the name on this computer is refused whatever its
# runtime folder and whoever runs it, before it touches the hot folder.
# The name is longer than a computer name takes: the text says so.
row_same_name() {
  home "$1"
  local cut=${name:0:15}
  start XDG_RUNTIME_DIR="$home/runtime" RASTELO_PIPE_DIR="$home/pipes"
  wait_for exists "$RASTELO_LOCK_DIR/rastelo-station-$cut.lock" || fail "the station took no lock"
  wait_for passes 1 || fail "no passes"
  # A claim the first station works on.
  cp "$work/$job" "$hot/~#$cut#@live.kpj"
  hold_claim "$hot/~#$cut#@live.kpj"
  local first=$pid code=0
  run_station RASTELO_PIPE_DIR="$home/other-pipes" 2>"$home/second.log" || code=$?
  [ "$code" -eq 1 ] || fail "a second station of the name ended with $code"
  grep -q "Another station runs on this computer under the name \"$cut\" (the computer's name \"$name\" cut to 15 characters) (process $first)" \
    "$home/second.log" || fail "the second station said: $(cat "$home/second.log")"
  # Another user, with folders of its own and the same lock folder, when
  # this test runs as root; then a switch that does not work fails the row.
  if [ "$(id -u)" -ne 0 ]; then
    echo "$name: not tried under another user (only root can run one)"
  else
    runs_as 65534 || fail "cannot run a station as another user"
    mkdir -p "$home/user"
    chmod 777 "$home/user"
    code=0
    user=65534 run_station HOME="$home/user" RASTELO_PIPE_DIR="$home/user/pipes" \
      XDG_CONFIG_HOME="$home/user/config" 2>"$home/user.log" || code=$?
    [ "$code" -eq 1 ] || fail "a station of the name under another user ended with $code: $(cat "$home/user.log")"
    grep -q "Another station runs on this computer under the name \"$cut\"" "$home/user.log" ||
      fail "the station of another user said: $(cat "$home/user.log")"
  fi
  exists "$hot/~#$cut#@live.kpj" || fail "the claim was given back: $(ls "$hot")"
  release_claim
  rm "$hot/~#$cut#@live.kpj"
  stop
  ! exists "$RASTELO_LOCK_DIR/rastelo-station-$cut.lock" || fail "the lock file outlived the station"
}

# A station of the same name on another computer (a lock folder and a
# print server of its own) sharing the hot folder is refused at its first
# pass, before it touches a claim there.
# Readies a station of the same name on "another computer": a home, a
# lock folder and a print server's peer of its own, on the row's hot and
# RIP folders. Sets other to its home.
other_computer() {
  other=$home/other
  mkdir -p "$other/locks"
  HOME=$other "$stationprofile" --hot "Hot=$hot" --period 1 --rip-path "$out"
  "$printserver" --block "$home/server/settings.bin" --pipe-folder "$other/pipes" >"$other/peer.log" 2>&1 &
  started $!
  wait_for grep -q '^listening' "$other/peer.log" || fail "the other peer never listened"
}

row_other_computer() {
  home "$1"
  start
  # Its first pass is over: the claims an earlier run left are given back.
  wait_for passes 1 || fail "no passes"
  exists "$hot/~#$name.lock" || fail "the station took no lock of its hot folder"
  # A claim the first station works on.
  cp "$work/$job" "$hot/~#$name#@live.kpj"
  hold_claim "$hot/~#$name#@live.kpj"
  local code=0
  other_computer
  run_station HOME="$other" RASTELO_PIPE_DIR="$other/pipes" RASTELO_LOCK_DIR="$other/locks" \
    2>"$other/station.log" || code=$?
  [ "$code" -eq 1 ] || fail "the station on the other computer ended with $code: $(cat "$other/station.log")"
  grep -q "Another station named \"$name\" watches the hot folder" "$other/station.log" ||
    fail "the other station said: $(cat "$other/station.log")"
  exists "$hot/~#$name#@live.kpj" || fail "the other station gave back the claim: $(ls "$hot")"
  release_claim
  rm "$hot/~#$name#@live.kpj"
  stop
  ! exists "$hot/~#$name.lock" || fail "the hot folder's lock file outlived the station"
}

# The hot folder's lock file removed by hand while its station is in the
# middle of a job (held there by a disk that stops answering), and a
# station of the same name on another computer started then: the new one
# takes a new lock file but leaves the job the first one works on; the
# first, once its disk answers, prints it, finds its lock file replaced
# and ends. The job is printed once.
row_lock_removed() {
  home "$1"
  cp "$work/$job" "$hot/"
  start LD_PRELOAD="$no_xattr_preload:$folder_faults" RASTELO_FAULT=sync-stall RASTELO_FAULT_FOLDER="$out" \
    RASTELO_FAULT_LOG="$home/faults" RASTELO_FAULT_RELEASE="$home/answer"
  wait_for exists "$home/faults" || fail "the batch never began: out [$(ls "$out")] $(cat "$log")"
  exists "$hot/~#$name#$job" || fail "no claim in the middle of the batch: [$(ls "$hot")]"
  rm "$hot/~#$name.lock"
  local first=$pid first_log=$log code=0
  other_computer
  peer_log=$other/peer.log
  start HOME="$other" RASTELO_PIPE_DIR="$other/pipes" RASTELO_LOCK_DIR="$other/locks"
  wait_for passes 3 || fail "the other station made no passes: $(cat "$log")"
  exists "$hot/~#$name#$job" || fail "the other station gave back the live claim: [$(ls "$hot")] $(cat "$log")"
  local second=$pid second_log=$log
  touch "$home/answer"
  wait_for gone "$first" || fail "the first station went on: $(cat "$first_log")"
  wait "$first" 2>/dev/null || code=$?
  [ "$code" -eq 1 ] || fail "the first station ended with $code: $(cat "$first_log")"
  grep -q "Another station named \"$name\" watches the hot folder" "$first_log" ||
    fail "the first station said: $(cat "$first_log")"
  pid=$second log=$second_log since=$(fetches)
  wait_for passes 2 || fail "the other station made no passes after the first ended: $(cat "$log")"
  stop
  audit 1
}

# Where no lock can be had (a lock service that does not answer), a claim
# of this station's name may be a live one of a station of the same name
# elsewhere: it waits, told once by its name, while new jobs print; once
# locks work, it goes back and is printed.
row_no_locks() {
  home "$1"
  cp "$work/$job" "$hot/~#$name#@left.kpj"
  cp "$work/$job" "$hot/"
  start LD_PRELOAD="$lock_faults_preload" RASTELO_TEST_LOCK_ERRNO=ENOLCK
  wait_for printed 1 || fail "the new job was not printed: out [$(ls "$out")] $(cat "$log")"
  wait_for passes 3 || fail "no passes after printing"
  [ "$(told "are not printed and wait: their files (\"~#$name#@left.kpj\")")" -eq 1 ] ||
    fail "not told once that the claim waits: $(cat "$log")"
  holds "~#$name#@left.kpj" || fail "the waiting claim was touched: [$(ls "$hot")]"
  stop
  start
  wait_for printed 2 || fail "the claim was not printed once locks worked: out [$(ls "$out")] $(cat "$log")"
  wait_for passes 3 || fail "no passes after printing"
  stop
  audit 2
}

row row_kill "CLAIMED$tag" claimed 1 1
row row_kill "HANDOVER$tag" handed-over 2 1
row row_kill "RECORDED$tag" recorded 1 0
row row_kill "DISPOSED$tag" disposed 1 0
row row_middle "MIDDLE$tag"
row row_refused "REFUSED$tag"
row row_by_hand "BYHAND$tag"
row row_late_folder "LATE$tag"
row row_same_name "SAMENAMELONG$tag"
row row_other_computer "OTHER$tag"
row row_lock_removed "LOCKGONE$tag"
row row_no_locks "NOLOCKS$tag"
finish_rows
