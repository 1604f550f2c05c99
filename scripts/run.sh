#!/usr/bin/env bash
# The main job: installs missing packages, builds the library and the vorn tool, then runs
# `vorn project` forward and inverse over the example points (data/examples/points.txt) with
# UTM zone 32 and with Mercator, printing the results. It builds all that `cmake --install` puts in
# place (library, tool, manual pages, and the jar when a JDK is installed), so an install may follow.
#   scripts/run.sh [CMAKE_ARGS...]   extra arguments go to CMake's configure step
#   scripts/run.sh --help            this text
# It needs only the main job's packages (scripts/deps.sh --main): the test suites and benchmarks
# are configured only when GoogleTest and Benchmark are installed. VORN_BUILD_DIR (default build/)
# and VORN_JOBS (default the core count) say where and how wide it builds.
set -euo pipefail
if [[ ${1:-} == -h || ${1:-} == --help ]]; then
  sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
  exit 0
fi
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" --main
build=${VORN_BUILD_DIR:-$root/build}
jobs=${VORN_JOBS:-$(nproc)}
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
tests=OFF bench=OFF
installed libgtest-dev && installed libgmock-dev && tests=ON
installed libbenchmark-dev && bench=ON
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_TESTS=$tests -DVORN_BENCH=$bench "$@" >/dev/null
cmake --build "$build" -j "$jobs" --target installable >/dev/null

vorn=$build/vorn
points=$root/data/examples/points.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for definition in "+vorn=utm +zone=32 +ellps=WGS84" "+vorn=merc +ellps=WGS84"; do
  echo "== vorn project $definition  (lon lat -> x y, metres)"
  "$vorn" project "$definition" "$points" | grep -v '^#' | tee "$work/xy" || status=1
  echo
  echo "== vorn project --inverse --dms $definition  (x y -> lon lat)"
  "$vorn" project --inverse --dms "$definition" "$work/xy" || status=1
  echo
done
exit $status
