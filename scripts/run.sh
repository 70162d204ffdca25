#!/usr/bin/env bash
# Runs the station with a demo: installs what it needs, builds the station
# and its tools (Release, in build-run/), registers the image libraries,
# starts the print server's peer with a demo settings block (image files,
# colour managed), fills a demo hot folder with job files and photos, points
# the station at it on its first run, and starts the station. The peer stops
# when the station ends.
#
# Everything the demo makes lies under ${XDG_DATA_HOME:-~/.local/share}/rastelo/demo:
#   hot/       the hot folder; a file is deleted from it once printed
#   output/    RIP job files (@*.kpj) and their image files (@*#*.spl)
#   server/    the settings block the peer serves, and its log
#
# Environment:
#   RASTELO_RUN_BUILD       the build folder (default build-run)
#   RASTELO_RUN_SKIP_BUILD  1: take the build folder as it is (no packages,
#                           no build), e.g. one that scripts/test.sh built
#   QT_QPA_PLATFORM         offscreen runs the station without a display
# SIGTERM, SIGINT or SIGHUP to this script end the station in order.
#
# A demo runs once: started again while its station or peer runs, this
# script names them and ends (status 1) before it builds, writes or starts
# anything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# A relative XDG_DATA_HOME is not valid and is ignored, as the station
# ignores a relative XDG_CONFIG_HOME: the folders go into its profile.
data=${XDG_DATA_HOME:-}
[[ $data == /* ]] || data=$HOME/.local/share
demo=$data/rastelo/demo
hot=$demo/hot
output=$demo/output
server=$demo/server
mkdir -p "$demo"

# The lock held while this demo runs: taken here, kept by this script and
# passed on to the peer and the station it starts, so that it stays taken
# while any of them runs. run.pids names them.
pids=$demo/run.pids
exec {lock}<>"$demo/run.lock"
if ! flock -n "$lock"; then
  script_pid= peer_pid= station_pid=
  while IFS='=' read -r key value; do
    case $key in
      script_pid) script_pid=$value ;;
      peer_pid) peer_pid=$value ;;
      station_pid) station_pid=$value ;;
    esac
  done < <(cat "$pids" 2>/dev/null)
  alive() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null; }
  if alive "$station_pid"; then
    what="A station (rastelo, pid $station_pid) and its print-server peer (pid ${peer_pid:-?}) already run"
    end="end them with: kill $station_pid"
  elif alive "$peer_pid"; then
    what="The print-server peer (pid $peer_pid) of an ended station still runs"
    end="end it with: kill $peer_pid"
  else
    what="The run command (pid ${script_pid:-?}) is already starting"
    end="end it with: kill ${script_pid:-its pid}"
  fi
  echo "$what this demo in $demo; $end" >&2
  exit 1
fi
# Names the processes of this demo, replacing the file whole so that a
# second start never reads half of it.
record_pids() {
  printf 'script_pid=%s\npeer_pid=%s\nstation_pid=%s\n' "$$" "${peer:-}" "${station_pid:-}" >"$pids.new"
  mv -f "$pids.new" "$pids"
}
record_pids

# The programs are started from other folders (the job writer from its
# work folder), so a relative build folder is taken from here.
build=${RASTELO_RUN_BUILD:-$root/build-run}
[[ $build == /* ]] || build=$PWD/$build
if [ "${RASTELO_RUN_SKIP_BUILD:-0}" != 1 ]; then
  bash "$root/scripts/setup.sh"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRASTELO_SANITIZE=OFF -DRASTELO_TESTS=OFF \
    -DRASTELO_BENCH=OFF
  # register_image_servers registers the image runtime and the image
  # library in the build's machine hive.
  cmake --build "$build" -j"$(nproc)" --target rastelo rastelo-printserver rastelo-settingswriter \
    rastelo-jobwriter rastelo-stationprofile register_image_servers
fi
station=$build/tazu/app/program/rastelo
printserver=$build/tools/printserver/cli/rastelo-printserver
settingswriter=$build/tools/settingswriter/cli/rastelo-settingswriter
jobwriter=$build/tools/jobwriter/cli/rastelo-jobwriter
stationprofile=$build/tools/stationprofile/rastelo-stationprofile

mkdir -p "$hot" "$output" "$server"

# The settings block: image files at 300 dpi (JPEG) beside the RIP job
# files, colour managed from the built-in source space 1 into the output
# device's profile.
python3 "$root/scripts/demo/make_profile.py" "$server/output.icc"
python3 - "$server/settings.json" "$output" <<'EOF'
import json, sys
json.dump({
    "colour": {"mode": 1, "intent": 0, "source": 1},
    "outputProfile": "output.icc",
    "images": {"target": "Demo image output", "resolution": 300, "format": 10, "quality": 2},
    "placement": {"bitmaps": 5, "jobs": 0},
    "indexLine": {"bitmaps": 1, "jobs": 1},
    "parts": 0,
    "folder": sys.argv[2],
    "extension": "jpg",
}, open(sys.argv[1], "w"), indent=2)
EOF
"$settingswriter" "$server/settings.json" "$server/settings.bin"

# The demo's job files and photos, made aside and moved into the hot folder
# whole. A file named @*.kpj that is no job file is taken as a photo; "(2)"
# in a name asks for two copies.
if ! compgen -G "$hot/@*.kpj" >/dev/null; then
  work=$(mktemp -d "$demo/.work.XXXXXX")
  python3 "$root/scripts/demo/make_photos.py" "$work"
  cp "$root/scripts/demo/"*.json "$work/"
  (cd "$work" && "$jobwriter" landscapes.json "@Landscapes.kpj" && "$jobwriter" contact.json "@Contact sheet.kpj")
  cp "$work/meadow.png" "$work/@Meadow.kpj"
  cp "$work/evening.png" "$work/@Evening (2).kpj"
  mv "$work"/@*.kpj "$hot/"
  rm -rf "$work"
fi

# Only a station that has no hot folders and no RIP folder yet is pointed
# at the demo.
"$stationprofile" --if-new --hot "Demo=$hot" --period 5 --rip-path "$output"

peer=
station_pid=
stop_peer() {
  if [ -n "$peer" ]; then
    kill -TERM "$peer" 2>/dev/null || true
    wait "$peer" 2>/dev/null || true
    peer=
  fi
}
trap stop_peer EXIT

"$printserver" --block "$server/settings.bin" >"$server/printserver.log" 2>&1 &
peer=$!
for _ in $(seq 100); do
  grep -q '^listening' "$server/printserver.log" 2>/dev/null && break
  kill -0 "$peer" 2>/dev/null || { cat "$server/printserver.log" >&2; exit 1; }
  sleep 0.1
done

echo "Hot folder: $hot"
echo "Output:     $output"
"$station" &
station_pid=$!
record_pids
forward() { kill -"$1" "$station_pid" 2>/dev/null || true; }
trap 'forward TERM' TERM
trap 'forward INT' INT
trap 'forward HUP' HUP
# wait returns early when a signal is forwarded; the station then ends in
# order and is waited for again (a station that has ended but is not yet
# reaped still answers kill -0).
status=
while [ -z "$status" ]; do
  if wait "$station_pid"; then
    status=0
  else
    code=$?
    kill -0 "$station_pid" 2>/dev/null || status=$code
  fi
done
exit "$status"
