#!/usr/bin/env bash
# The main job: installs missing packages, builds the library and the vorn tool, then runs
# `vorn project` forward and inverse over the example points (data/examples/points.txt) with
# UTM zone 32 and with Mercator, printing the results. It builds all that `cmake --install` puts in
# place (library, tool, jar), so an install may follow. Extra arguments go to CMake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
build=${VORN_BUILD_DIR:-$root/build}
jobs=${VORN_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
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
