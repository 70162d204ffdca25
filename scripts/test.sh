#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the test suites headless (each
# benchmark runs once, briefly, as a check that it works).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=${RASTELO_TEST_BUILD:-build-test}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRASTELO_SANITIZE=ON -DRASTELO_TESTS=ON -DRASTELO_BENCH=ON
cmake --build "$build" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
