#!/usr/bin/env bash
# Stations run by users of their own on the folders they share, as a shop
# runs them (only root can start them: elsewhere the test says so and is
# skipped; as root, a switch of user that does not work fails it):
# - two stations of one name (a cloned computer), each with a station-lock
#   folder of its own: the second is refused at the hot folder while the
#   first holds a claim there, and the job is printed once;
# - two stations of different names moving printed files into one
#   subfolder, one after the other: every job printed once and moved;
# - a station whose RIP folder it may write but not list (a drop box): it
#   prints, and says once that hand-overs there are not safe against a
#   power cut;
# - a station in a hot folder with the sticky bit that holds another
#   user's job file, which it may not rename to claim: it says so once,
#   with the cause, and leaves the file;
# - two stations of one name on a hot folder whose lock file neither may
#   lock (root's, private): neither gives back a claim of that name, which
#   may be the other's live one, and a new job is printed once.
#   station_users_test.sh BUILD
set -euo pipefail
source "$(dirname "$0")/station_rows.sh" "$1"
first_user=61001
second_user=61002
need_users $first_user $second_user

# A hot folder every user may write, as a shop shares one.
shared_hot() {
  mkdir -p "$1"
  chmod 0777 "$1"
}

# A station-lock folder of the row's own, as on a computer of its own.
own_lock_folder() {
  export RASTELO_LOCK_DIR=$home/locks
  mkdir -p "$RASTELO_LOCK_DIR"
  chmod 1777 "$RASTELO_LOCK_DIR"
}

row_same_name() {
  local shared=$top/$1.hot same=$1 code=0
  shared_hot "$shared"
  user=$first_user home "$1-first" delete "$shared"
  export RASTELO_COMPUTER_NAME=$same
  own_lock_folder
  user=$first_user start
  # Its first pass is over: the claims an earlier run left are given back.
  wait_for passes 1 || fail "the first station made no pass: $(cat "$log")"
  exists "$shared/~#$same.lock" || fail "the first station took no lock of its hot folder"
  local first=$pid first_out=$out first_home=$home
  # As far as any other station can tell, a claim the first one works on.
  cp "$work/$job" "$shared/~#$same#@live.kpj"
  hold_claim "$shared/~#$same#@live.kpj"
  cp "$work/$job" "$shared/"
  wait_for printed 1 || fail "the first station did not print: out [$(ls "$out")] $(cat "$log")"

  user=$second_user home "$1-second" delete "$shared"
  export RASTELO_COMPUTER_NAME=$same
  own_lock_folder
  user=$second_user run_station 2>"$home/station.log" || code=$?
  [ "$code" -eq 1 ] || fail "the second station ended with $code: $(cat "$home/station.log")"
  grep -q "Another station named \"$same\" watches the hot folder" "$home/station.log" ||
    fail "the second station said: $(cat "$home/station.log")"
  exists "$shared/~#$same#@live.kpj" || fail "the second station gave back the first one's claim: $(ls -a "$shared")"
  [ "$(count "$out" '@*.kpj')" -eq 0 ] || fail "the second station printed: $(ls "$out")"
  release_claim
  rm "$shared/~#$same#@live.kpj"

  pid=$first out=$first_out home=$first_home hot=$shared name=$same
  stop
  audit 1
}

row_printed_subfolder() {
  local shared=$top/$1.hot
  shared_hot "$shared"
  user=$first_user home "$1A" move=Printed "$shared"
  user=$first_user start
  cp "$work/$job" "$shared/@J01.kpj"
  wait_for exists "$shared/Printed/@J01.kpj" || fail "the first station's job was not moved: $(ls -a "$shared")"
  stop
  printed 1 || fail "not printed once by the first station: out [$(ls "$out")]"

  user=$second_user home "$1B" move=Printed "$shared"
  user=$second_user start
  cp "$work/$job" "$shared/@J02.kpj"
  wait_for exists "$shared/Printed/@J02.kpj" ||
    fail "the second station's job was not moved: $(ls -a "$shared") $(cat "$log")"
  cp "$work/$job" "$shared/@J03.kpj"
  wait_for exists "$shared/Printed/@J03.kpj" || fail "the third job was not moved: $(ls -a "$shared")"
  stop
  audit 2 Printed
}

row_drop_box() {
  user=$first_user home "$1"
  # Written to, never listed by the station.
  chmod 0333 "$out"
  cp "$work/$job" "$hot/"
  user=$first_user start
  wait_for printed 1 || fail "not printed into the drop box: out [$(ls "$out")] $(cat "$log")"
  wait_for passes 2 || fail "no passes after printing"
  stop
  audit 1
  [ "$(told "power cut")" -eq 1 ] || fail "not told once that the folder cannot be synced: $(cat "$log")"
}

row_sticky_folder() {
  local shared=$top/$1.hot
  mkdir -p "$shared"
  chmod 1777 "$shared"
  cp "$work/$job" "$shared/@theirs.kpj"
  chown "$first_user:$first_user" "$shared/@theirs.kpj"
  user=$second_user home "$1" delete "$shared"
  user=$second_user start
  wait_for passes 4 || fail "no passes: $(cat "$log")"
  stop
  audit 0 "@theirs.kpj"
  [ "$(told "cannot be claimed")" -eq 1 ] && [ "$(told "has the sticky bit")" -eq 1 ] ||
    fail "not told once why the file cannot be claimed: $(cat "$log")"
}

row_unlockable_lock() {
  local shared=$top/$1.hot same=$1
  shared_hot "$shared"
  # Nobody's but root's: no station of these users can lock it.
  : >"$shared/~#$same.lock"
  chmod 0600 "$shared/~#$same.lock"
  user=$first_user home "$1-first" delete "$shared"
  export RASTELO_COMPUTER_NAME=$same
  own_lock_folder
  user=$first_user start
  wait_for passes 1 || fail "the first station made no pass: $(cat "$log")"
  local first=$pid first_out=$out first_log=$log
  # As far as any other station can tell, a claim the first one works on.
  cp "$work/$job" "$shared/~#$same#@live.kpj"
  chown "$first_user:$first_user" "$shared/~#$same#@live.kpj"
  hold_claim "$shared/~#$same#@live.kpj"

  user=$second_user home "$1-second" delete "$shared"
  export RASTELO_COMPUTER_NAME=$same
  own_lock_folder
  user=$second_user start
  wait_for passes 2 || fail "the second station made no pass: $(cat "$log")"
  cp "$work/$job" "$shared/@new.kpj"
  # Printed by one of them, and deleted.
  wait_for [ ! -e "$shared/@new.kpj" -a ! -e "$shared/~#$same#@new.kpj" ] ||
    fail "the new job was not printed: $(ls -a "$shared")"
  wait_for passes 3 || fail "the second station made no more passes: $(cat "$log")"
  exists "$shared/~#$same#@live.kpj" || fail "a station gave back the other's claim: $(ls -a "$shared")"
  release_claim
  [ "$(told "are not printed and wait")" -eq 1 ] || fail "the second station did not say once that the claim waits: $(cat "$log")"
  stop
  pid=$first
  stop
  local total=$(($(count "$out" '@*.kpj') + $(count "$first_out" '@*.kpj')))
  [ "$total" -eq 1 ] || fail "printed $total time(s): [$(ls "$out")] [$(ls "$first_out")] $(cat "$first_log")"
}

row row_same_name "SAMEUSER$tag"
row row_printed_subfolder "PRINTED$tag"
row row_drop_box "DROPBOX$tag"
row row_sticky_folder "STICKY$tag"
row row_unlockable_lock "NOLOCK$tag"
finish_rows
