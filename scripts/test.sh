#!/usr/bin/env bash
# Builds everything and runs all tests. Extra arguments go to CMake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
build=${VORN_BUILD_DIR:-$root/build}
jobs=${VORN_JOBS:-$(nproc)}
# The main job may have configured this build without the suites.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_TESTS=ON -DVORN_BENCH=ON "$@"
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$jobs"
