#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the test suites headless (each
# benchmark runs once, briefly, as a check that it works, and each fuzz
# target for a few seconds).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=${RASTELO_TEST_BUILD:-build-test}
# One build serves the tests and the fuzz targets: with clang (which the
# setup installs) every source carries libFuzzer's coverage hooks, and each
# fuzz target runs for a few seconds among the tests. A build folder made
# before keeps the compiler it was made with.
# lld links the many sanitized test programs in a fraction of the time
# the default linker takes.
compilers=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v clang++ >/dev/null; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  if command -v ld.lld >/dev/null; then
    compilers+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
      -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld)
  fi
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRASTELO_SANITIZE=ON -DRASTELO_TESTS=ON -DRASTELO_BENCH=ON \
  -DRASTELO_FUZZ=ON "${compilers[@]}"
cmake --build "$build" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
