#!/usr/bin/env bash
# Builds the benchmarks in Release and runs each of them. ImageMagick and
# vips are installed for the comparison figures.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
for package in imagemagick libvips-tools; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "$package"
  fi
done

build=${RASTELO_BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DRASTELO_SANITIZE=OFF -DRASTELO_TESTS=OFF -DRASTELO_BENCH=ON
cmake --build "$build" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
for bench in "$build"/bench/*; do
  [ -x "$bench" ] && [ -f "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench"
done
