#!/usr/bin/env bash
# The bash completion of vorn, run in this bash as bash-completion runs it:
#   completion.sh VORN COMPLETION_SCRIPT SOURCE_DIR
# Completes a command, an option, a projection id and other definition values, and an EPSG code
# from an init file epsg generated from the suite's small extract.
set -euo pipefail
vorn=$1
source "$2"
src=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$src/scripts/epsg_generate.py" "$src/tests/epsg_dataset" "$work/epsg" >/dev/null
export VORN_LIB=$work
failed=0

# expect LINE WANT...: completing at the end of LINE offers every WANT (and, with '=' as the
# first WANT, exactly the WANTs that follow).
expect() {
  local text=$1 exact=0
  shift
  [[ ${1:-} == "=" ]] && { exact=1; shift; }
  COMP_LINE="$vorn $text"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  set +e; _vorn; set -e
  local got want
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
  if ((exact)); then
    want=$(printf '%s\n' "$@" | sort)
    [[ $got == "$want" ]] || { echo "FAIL: '$text' offers [${got//$'\n'/ }], wanted exactly [$*]"; failed=1; }
    return
  fi
  for want in "$@"; do
    grep -qxF -- "$want" <<<"$got" || { echo "FAIL: '$text' offers [${got//$'\n'/ }], not '$want'"; failed=1; }
  done
}

COMP_WORDBREAKS=$' \t\n"\'><=;|&(:'
expect "pro" = project
expect "" project transform list geodesic draw help
expect "--v" = --version
expect "help tr" = transform
expect "project --inv" = --inverse
expect "project -" -i --inverse -s --swap --no-rest -d --decimals --dms --fixed-width -h --help
expect "draw --l" = --lon-range --lat-range --land
expect "list e" = ellipsoids
# Values after '=' and ':' are offered from where bash's own word starts.
expect "project +vorn=ut" = utm
expect "project +vorn=tmer" = tmerc
expect "transform --from +vorn=latlong +ellps=WGS" WGS84 WGS72
expect "transform --from +vorn=latlong +datum=pots" = potsdam
expect "info +units=k" km kmi
expect "info +pm=par" = paris
expect "project +ell" = +ellps=
expect "project +init=" = epsg:
expect "project +init=epsg:32" = 32632 32733
expect "project +init=epsg:277" = 27700
expect "project EPSG:277" = 27700
expect "transform --from epsg:3273" = 32733
# A shell whose word breaks are blanks only gets whole words back.
COMP_WORDBREAKS=$' \t\n'
expect "project +vorn=ut" = +vorn=utm
expect "project +init=epsg:2770" = +init=epsg:27700
expect "info Epsg:3263" = Epsg:32632

((failed == 0)) && echo "completion: all cases pass"
exit $failed
