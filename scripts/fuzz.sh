#!/usr/bin/env bash
# Runs the fuzz targets longer than the test suite does: each for MINUTES
# (default 10), at most JOBS at a time (default 4), from the corpus its
# earlier runs grew and its seeds. Needs a build made with clang and
# RASTELO_FUZZ (as scripts/test.sh makes it); builds the programs first.
#
#   bash scripts/fuzz.sh [-m MINUTES] [-j JOBS] [-b BUILD] [TARGET...]
#
# What a target finds lands in <build>/tests/fuzz/found/<target>/ with the
# program's report in <build>/tests/fuzz/logs/<target>.log. To keep a
# finding as a case of the ordinary tests, minimise it
#   <build>/tests/fuzz/fuzz_<target> -minimize_crash=1 -runs=20000 FILE
# and copy the smallest input into tests/fixtures/fuzz/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=10
jobs=4
build=${RASTELO_TEST_BUILD:-build-test}
while getopts "m:j:b:" option; do
  case $option in
    m) minutes=$OPTARG ;;
    j) jobs=$OPTARG ;;
    b) build=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))

fuzz="$build/tests/fuzz"
if [ "$#" -eq 0 ]; then
  set --
  for program in "$fuzz"/fuzz_*; do
    [ -x "$program" ] && set -- "$@" "${program##*/fuzz_}"
  done
fi
if [ "$#" -eq 0 ]; then
  echo "No fuzz programs in $fuzz: configure with clang and -DRASTELO_FUZZ=ON (scripts/test.sh does)." >&2
  exit 1
fi
mkdir -p "$fuzz/logs"
if ! cmake --build "$build" -j"$jobs" --target $(printf 'fuzz_%s ' "$@") >"$fuzz/logs/build.log" 2>&1; then
  cat "$fuzz/logs/build.log" >&2
  exit 1
fi
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_stack_use_after_return=1
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1

# The folders of a target's inputs, its growing corpus first, as the build
# lists them.
run() {
  local target=$1
  local inputs
  mapfile -t inputs <"$fuzz/inputs/$target"
  mkdir -p "${inputs[0]}" "$fuzz/found/$target"
  "$fuzz/fuzz_$target" -max_total_time=$((minutes * 60)) -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$fuzz/found/$target/" "${inputs[@]}" >"$fuzz/logs/$target.log" 2>&1
}

failed=()
running=0
for target in "$@"; do
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
  echo "fuzzing $target for $minutes minutes"
  run "$target" &
  running=$((running + 1))
done
wait || true

for target in "$@"; do
  if ls "$fuzz/found/$target"/* >/dev/null 2>&1; then
    failed+=("$target")
  fi
  echo "$target: $(grep -E '^stat::number_of_executed_units' "$fuzz/logs/$target.log" | awk '{print $2}') runs," \
    "$(ls "$fuzz/corpus/$target" | wc -l) inputs in its corpus"
done
if ((${#failed[@]})); then
  echo "Findings in: ${failed[*]} (see $fuzz/found and $fuzz/logs)" >&2
  exit 1
fi
