#!/usr/bin/env bash
# The ABI of libvorn4.so against its committed baseline (libabigail's abidw and abidiff):
#   scripts/abi_check.sh LIB BASELINE           fails when LIB breaks the baseline's ABI
#   scripts/abi_check.sh LIB BASELINE --update  writes LIB's ABI as the new baseline
# The ABI is that of the public headers (include/vorn4, the shapefile reader's header): exported
# functions and variables and the types they reach. Added functions and variables are compatible
# and pass; a removed one, or a changed signature or public type, fails. The library must carry
# debug information (a RelWithDebInfo or Debug build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lib=$1
baseline=$2
headers=(--headers-dir "$root/include/vorn4" --header-file "$root/libshape/source/ShpImporter.h")

# Both sides are written the same way: the public part only, without source lines, and units named
# from the tree's root so that the baseline does not depend on where the tree was built.
describe() {
  abidw "${headers[@]}" --drop-private-types --no-corpus-path --no-comp-dir-path --no-show-locs \
    --out-file "$2" "$1"
  sed -i "s|path='$root/|path='|" "$2"
}

if [[ ${3:-} == --update ]]; then
  describe "$lib" "$baseline"
  echo "abi_check: wrote $baseline from $lib"
  exit 0
fi

[[ -f $baseline ]] || { echo "abi_check: no baseline $baseline (write one with --update)" >&2; exit 1; }
current=$(mktemp)
trap 'rm -f "$current"' EXIT
describe "$lib" "$current"
set +e
report=$(abidiff --no-added-syms "$baseline" "$current" 2>&1)
status=$?
set -e
# abidiff's status bits: 1 error, 2 usage, 4 an ABI change, 8 an incompatible change.
if ((status == 0)); then
  echo "abi_check: $lib keeps the ABI of $(basename "$baseline") (added functions are allowed)"
  exit 0
fi
echo "$report"
if ((status & 3)); then
  echo "abi_check: abidiff could not compare $lib with $baseline (status $status)" >&2
elif ((status & 8)); then
  echo "abi_check: $lib breaks the ABI of $baseline: a function or variable was removed or changed" >&2
else
  echo "abi_check: $lib changes the ABI of $baseline (a public type or a signature)" >&2
fi
echo "If the change is deliberate, write the new baseline (scripts/abi_check.sh LIB BASELINE --update," \
  "or cmake --build BUILD --target abi-baseline) and commit it with a note saying why." >&2
exit 1
