#!/usr/bin/env bash
# The vorn tool on fixture inputs. Each function case_NAME is one ctest test, cli_NAME (CMake
# finds them by name):
#   cases.sh CASE VORN SOURCE_DIR WORK_DIR
# Each case runs in an empty WORK_DIR (so no data file is found by accident in the working
# directory) with VORN_LIB unset; fixtures are under tests/cli/fixtures, and reference values come
# from tests/tools/cli_reference.py.
set -euo pipefail

case_name=$1
vorn=$2
src=$3
work=$4
fix=$src/tests/cli/fixtures
unset VORN_LIB VORN_DEBUG
rm -rf "$work"
mkdir -p "$work"
cd "$work"

fail() {
  echo "FAIL [$case_name]: $*" >&2
  exit 1
}

# run ARGS...: vorn with standard input from $stdin (default: nothing); stdout in ./out,
# stderr in ./err, exit status in $rc.
run() {
  set +e
  "$vorn" "$@" <"${stdin:-/dev/null}" >out 2>err
  rc=$?
  set -e
}

# run_to_full ARGS...: vorn with standard output on a full device; stderr in ./err, status in $rc.
run_to_full() {
  set +e
  "$vorn" "$@" </dev/null >/dev/full 2>err
  rc=$?
  set -e
}

expect_rc() {
  [[ $rc -eq $1 ]] || { echo "--- stdout" >&2; cat out >&2; echo "--- stderr" >&2; cat err >&2; fail "exit status $rc, wanted $1 (vorn ${*:2})"; }
}

# expect_out LINE...: stdout is exactly these lines.
expect_out() {
  printf '%s\n' "$@" >want
  diff -u want out >&2 || fail "stdout differs"
}

# expect_err REGEX: some stderr line matches.
expect_err() {
  grep -qE -- "$1" err || { echo "--- stderr" >&2; cat err >&2; fail "stderr lacks /$1/"; }
}

# near WANT GOT TOL: same lines and words; words that are numbers on both sides agree within TOL.
near() {
  awk -v tol="$3" '
    function isnum(s) { return s ~ /^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$/ }
    NR == FNR { want[FNR] = $0; n = FNR; next }
    {
      m = FNR
      if (!(FNR in want)) { printf "extra line %d: %s\n", FNR, $0; bad = 1; next }
      na = split(want[FNR], a); nb = split($0, b)
      if (na != nb) { printf "line %d: %d words, wanted %d\n  got:  %s\n  want: %s\n", FNR, nb, na, $0, want[FNR]; bad = 1; next }
      for (i = 1; i <= na; i++) {
        if (isnum(a[i]) && isnum(b[i])) {
          d = a[i] - b[i]; if (d < 0) d = -d
          if (d > tol) { printf "line %d word %d: %s, wanted %s (within %s)\n", FNR, i, b[i], a[i], tol; bad = 1 }
        } else if (a[i] != b[i]) { printf "line %d word %d: %s, wanted %s\n", FNR, i, b[i], a[i]; bad = 1 }
      }
    }
    END { if (m != n) { printf "%d lines, wanted %d\n", m, n; bad = 1 } exit bad }' "$1" "$2" >&2 ||
    fail "$2 differs from $1"
}

# The words FIRST..LAST of the non-comment lines of a reference file.
ref_cols() { grep -v '^#' "$1" | awk -v f="$2" -v l="$3" '{ s = $f; for (i = f + 1; i <= l; i++) s = s " " $i; print s }'; }

utm32=(+vorn=utm +zone=32 +ellps=WGS84)
merc=(+vorn=merc +ellps=WGS84)

case_help() {
  run --help
  expect_rc 0
  for c in project list info geodesic area transform factors approx grid draw; do
    grep -q "^  $c " out || fail "vorn --help does not list $c"
  done
  for c in project list info geodesic area transform factors approx grid draw; do
    run "$c" --help
    expect_rc 0 "$c" --help
    head -n 1 out | grep -q "^Usage: vorn $c " || fail "vorn $c --help: $(head -n 1 out)"
    cp out "help_$c"
    run help "$c"
    expect_rc 0 help "$c"
    cmp -s out "help_$c" || fail "vorn help $c differs from vorn $c --help"
    # Every option the help names is one the command takes.
    case $c in
      project | info) operands=(+vorn=merc +ellps=WGS84) ;;
      list) operands=(units) ;;
      *) operands=() ;;
    esac
    for opt in $(grep -oE -- '--[a-z][a-z-]*' "help_$c" | sort -u); do
      args=("$opt")
      [[ $opt == --decimals ]] && args+=(3)
      run "$c" "${args[@]}" "${operands[@]}"
      if grep -q "unknown option" err; then fail "vorn $c --help names $opt, which vorn $c rejects"; fi
    done
  done
  run --version
  expect_rc 0
  # One version, the package's; the library's fixed release text labelled as such.
  [[ $(sed -n 1p out) =~ ^vorn\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "vorn --version: $(cat out)"
  [[ $(sed -n 2p out) == "library release text: Rel. 4.9.3, 15 August 2016" ]] || fail "vorn --version: $(cat out)"
}

case_bad_usage() {
  run
  expect_rc 2
  expect_err '^Usage: vorn COMMAND'
  run frobnicate
  expect_rc 2
  expect_err "unknown command 'frobnicate'"
  run projct
  expect_rc 2
  expect_err "^vorn: unknown command 'projct'; did you mean project\? \(see vorn --help\)$"
  run project --bogus "${merc[@]}"
  expect_rc 2
  expect_err 'unknown option --bogus \(see'
  run project --invrse "${merc[@]}"
  expect_rc 2
  expect_err '^vorn project: unknown option --invrse; did you mean --inverse\? \(see vorn project --help\)$'
  run factors --decimal 3 "${merc[@]}"
  expect_rc 2
  expect_err 'did you mean --decimals\?'
  [[ $(grep -c . err) -eq 1 ]] || fail "factors: one message per bad option: $(cat err)"
  # --version after a command, as before one.
  for c in project transform list info geodesic area factors approx grid draw; do
    run $c --version
    expect_rc 0 $c --version
    grep -qE '^vorn [0-9]+\.[0-9]+\.[0-9]+' out || fail "$c --version: $(cat out)"
  done
  run project
  expect_rc 2
  expect_err 'no definition given'
  run project -d
  expect_rc 2
  expect_err 'option -d needs a value'
  run project --decimals=99 "${merc[@]}"
  expect_rc 2
  expect_err 'from 0 to 17'
  # A refused value is the only message: the option itself is known.
  for args in "factors -d" "factors -d 99" "approx -T"; do
    # shellcheck disable=SC2086
    run $args
    expect_rc 2
    [[ $(wc -l <err) -eq 1 ]] && ! grep -q 'unknown option' err || fail "vorn $args: $(cat err)"
  done
  run project --dms=9 "${merc[@]}"
  expect_rc 2
  run project --inverse=yes "${merc[@]}"
  expect_rc 2
  expect_err 'takes no value'
  run list
  expect_rc 2
  run list planets
  expect_rc 2
  expect_err "unknown table 'planets'"
  run info
  expect_rc 2
  run info "${merc[@]}" notatoken
  expect_rc 2
}

case_list_rows() {
  sed -n 's/^VORN_ID(\([a-z0-9_]*\))$/\1/p' "$src/src/projections/vorn_list.h" >registry
  [[ -s registry ]] || fail "no ids in src/projections/vorn_list.h"
  for spec in "projections:$(wc -l <registry):$(head -n 1 registry):$(tail -n 1 registry)" \
    ellipsoids:43:MERIT:sphere datums:10:WGS84:OSGB36 units:21:km:ind-ch meridians:13:greenwich:oslo; do
    IFS=: read -r table count first last <<<"$spec"
    run list "$table"
    expect_rc 0 list "$table"
    [[ $(wc -l <out) -eq $count ]] || fail "list $table: $(wc -l <out) rows, wanted $count"
    [[ $(awk 'NR == 1 { print $1 }' out) == "$first" ]] || fail "list $table: first row $(head -n 1 out)"
    [[ $(awk 'END { print $1 }' out) == "$last" ]] || fail "list $table: last row $(tail -n 1 out)"
    cp out "$table"
  done
  awk '{ print $1 }' projections | diff -u registry - >&2 || fail "list projections is not in registry order"
  grep -qE '^WGS84 +a=6378137\.0 +rf=298\.257223563 +WGS 84$' ellipsoids || fail "WGS84 row: $(grep ^WGS84 ellipsoids)"
  grep -qE '^us-ft +0\.304800609601219 +U\.S\. Surveyor.s Foot$' units || fail "us-ft row"
  grep -qE "^paris +2d20'14\.025\"E$" meridians || fail "paris row"
  grep -qE '^NAD27 +ellps=clrk66 +nadgrids=@conus,@alaska,@ntv2_0\.gsb,@ntv1_can\.dat +North_American_Datum_1927$' datums ||
    fail "NAD27 row: $(grep ^NAD27 datums)"
  grep -qE '^WGS84 +ellps=WGS84 +towgs84=0,0,0$' datums || fail "WGS84 datum row (empty comment)"
  grep -qE '^utm +Universal Transverse Mercator \(UTM\); ' projections || fail "utm row: $(grep ^utm projections)"
}

# Forward then inverse through text gives back the input points and their rest of line.
roundtrip() {
  run project "$@" "$fix/geo_points.txt"
  expect_rc 0 project "$@"
  cp out forward
  grep -q $'^[-0-9.]*\t[-0-9.]* central meridian$' forward || fail "forward output: $(sed -n 3p forward)"
  run project --inverse "$@" forward
  expect_rc 0 project --inverse "$@"
  near "$fix/geo_points.txt" out 2e-8
}

case_project_roundtrip_utm() {
  roundtrip "${utm32[@]}"
  roundtrip "+vorn=utm +zone=32 +ellps=GRS80"
}

case_project_roundtrip_merc() {
  roundtrip "${merc[@]}"
  roundtrip +vorn=merc +R=6371000 +lon_0=10
}

# check_ref REF DEFINITION...: forward of the reference inputs within 1.5 mm, and back.
check_ref() {
  local ref=$1
  shift
  ref_cols "$ref" 1 2 >ref_in
  ref_cols "$ref" 3 4 >ref_want
  run project "$@" ref_in
  expect_rc 0 project "$@"
  near ref_want out 1.5e-3
  run project --inverse "$@" ref_want
  expect_rc 0 project --inverse "$@"
  near ref_in out 1e-8
}

case_project_reference_values() {
  check_ref "$fix/utm32.ref" "${utm32[@]}"
  check_ref "$fix/utm19s.ref" +vorn=utm +zone=19 +south +ellps=WGS84
  check_ref "$fix/merc.ref" "${merc[@]}"
}

case_project_dms_input() {
  cat >dms <<'EOF'
9d30'E 48d15'30"N a
9d30'W 48d15'S b
-9d30' 48d c
-10E 45N d
0.15707963267948966r 0.8377580409572781r e
9D30 48d15' f
+9d30'0.36" -0d0'36" g
EOF
  cat >decimal <<'EOF'
9.5 48.258333333333333 a
-9.5 -48.25 b
-9.5 48 c
10 45 d
9 48 e
9.5 48.25 f
9.5001 -0.01 g
EOF
  run project "${merc[@]}" dms
  expect_rc 0 project dms
  cp out from_dms
  run project "${merc[@]}" decimal
  expect_rc 0 project decimal
  near out from_dms 1.5e-3

  printf '%s\n' "9 48 good" "30'15d 48 misplaced degree mark" "9x 48 letter" "9 48d30'15d bad second field" "9 48 good again" \
    "- 48 a lone sign" "9 +N a sign and a letter, no number" "48d15'N 9d30'E letters of the other coordinate" >bad
  run project "${merc[@]}" bad
  expect_rc 1
  [[ $(grep -c $'^\\*\t\\*' out) -eq 6 ]] || fail "six markers wanted: $(cat out)"
  expect_err "bad:2: '30'15d 48': cannot read two angles: error -16: improperly formed DMS value"
  expect_err "bad:3: '9x 48': cannot read two angles$"
  expect_err "bad:4: .*error -16"
  expect_err "bad:6: '- 48': cannot read two angles$"
  expect_err "bad:7: '9 \\+N': cannot read two angles$"
  expect_err "bad:8: '48d15'N 9d30'E': cannot read two angles: error -16: improperly formed DMS value"
  [[ $(sed -n 5p out) == "$(sed -n 1p out | sed 's/good/good again/')" ]] || fail "line 5: $(sed -n 5p out)"
  # With --swap the same letters are where they belong.
  printf "48d15'N 9d30'E\n" >swapped
  run project --swap "${merc[@]}" swapped
  expect_rc 0 project --swap swapped
  [[ $(cut -f1 out) == "$(sed -n 1p from_dms | cut -f1)" ]] || fail "swapped letters: $(cat out)"
}

case_project_dms_output() {
  printf '500000 0 origin\n' >origin
  stdin=origin run project --inverse --dms "${utm32[@]}"
  expect_rc 0
  expect_out $'9dE\t0dN origin'
  printf '500000 0\n' >origin
  stdin=origin run project --inverse --dms=1 --fixed-width "${utm32[@]}"
  expect_rc 0
  expect_out $'9d00\'00.0"E\t0d00\'00.0"N'
  ref_cols "$fix/merc.ref" 3 4 | sed -n 2p >west_south
  run project --inverse --dms "${merc[@]}" west_south
  expect_rc 0
  expect_out $'75d30\'W\t33d15\'S'
  # Round trip through degree-minute-second text: 0.001" is 3 cm at most.
  run project "${utm32[@]}" "$fix/geo_points.txt"
  cp out forward
  run project --inverse --dms "${utm32[@]}" forward
  expect_rc 0
  cp out dms
  grep -qE $'^8d32\'30.12"E\t47d22\'36.84"N Zurich$' dms || fail "Zurich in DMS: $(grep Zurich dms)"
  run project "${utm32[@]}" dms
  expect_rc 0
  near forward out 0.05
}

case_project_failing_point() {
  printf '%s\n' "9 48 good one" "9 95 latitude too big" "abc def not a point" "600 48 longitude beyond limits" \
    "9" "9 48 good two" >points
  run project "${utm32[@]}" points
  expect_rc 1
  good=$'500000.000\t5316300.224'
  expect_out "$good good one" $'*\t* latitude too big' $'*\t* not a point' $'*\t* longitude beyond limits' \
    $'*\t*' "$good good two"
  expect_err "^vorn project: points:2: '9 95': error -14: latitude or longitude exceeded limits$"
  expect_err "^vorn project: points:3: 'abc def': cannot read two angles$"
  expect_err "^vorn project: points:4: '600 48': error -14: "
  expect_err "^vorn project: points:5: '9': cannot read two angles$"
  [[ $(wc -l <err) -eq 4 ]] || fail "one message per failing point wanted: $(cat err)"
  # CRLF lines: the carriage return stays with the line's end, out of the message.
  printf '9 48 x\r\nabc def\r\n9\r\n' >crlf
  run project "${utm32[@]}" crlf
  expect_rc 1
  expect_out "$good x"$'\r' $'*\t*\r' $'*\t*\r'
  expect_err "^vorn project: crlf:2: 'abc def': cannot read two angles$"
  expect_err "^vorn project: crlf:3: '9': cannot read two angles$"
  printf '0 0 90 1000\r\na b c d\r\n' >crlf
  run geodesic crlf
  expect_rc 1
  expect_err "^vorn geodesic: crlf:2: 'a b c d': cannot read lat1 lon1 azi1 s12$"
  printf '0 0\r\n0 1\r\nx 1\r\n' >crlf
  run area crlf
  expect_rc 1
  expect_err "^vorn area: crlf:3: 'x 1': cannot read the vertex lat lon$"
  # Inverse: numbers only.
  printf '%s\n' "500000 0" "5e5 1x" "500000 0" >xy
  run project --inverse "${utm32[@]}" xy
  expect_rc 1
  expect_out $'9.000000000\t0.000000000' $'*\t*' $'9.000000000\t0.000000000'
  expect_err "xy:2: '5e5 1x': cannot read two numbers$"
  # An x y that the inverse declines is a failing point, not a projection without an inverse.
  printf '1e20 0\n' >far
  run project --inverse "${utm32[@]}" far
  expect_rc 1
  expect_err "^vorn project: far:1: '1e20 0': (error -[0-9]+: .*|the point has no geographic position)$"
  # A file that does not open is reported; the other files are still converted.
  printf '9 48\n' >ok
  run project "${utm32[@]}" missing.txt ok
  expect_rc 1
  expect_out "$good"
  expect_err "cannot open missing.txt: No such file or directory"
  # Every point converted: status 0.
  run project "${utm32[@]}" ok
  expect_rc 0
  # Output that cannot be written is a failure, not a success.
  if [[ -w /dev/full ]]; then
    for args in "project ${utm32[*]} ok" "list units" "info ${utm32[*]}" "--help"; do
      # shellcheck disable=SC2086
      run_to_full $args
      expect_rc 1 $args
      expect_err "cannot write to standard output"
    done
  fi
}

# Messages quote a failing line escaped and cut short, whatever the line holds.
case_messages_quote_input() {
  { printf '\e[2J\e]0;title\a 48 terminal codes\n'; printf '\xc2\x9b31m\xff 48 C1 and a stray byte\n'; } >codes
  run project "${merc[@]}" codes
  expect_rc 1
  expect_err "^vorn project: codes:1: '\\\\x1b\[2J\\\\x1b\]0;title\\\\x07 48': cannot read two angles$"
  expect_err "^vorn project: codes:2: '\\\\u009b31m\\\\xff 48': cannot read two angles$"
  ! grep -q $'[\x01-\x09\x0b-\x1f\x7f]' err || fail "control characters reach the terminal: $(od -c err | head)"
  ! grep -q $'\xc2\x9b' err || fail "a C1 control reaches the terminal"
  # A 2 MB line: the message quotes its first 64 bytes.
  head -c 2000000 /dev/zero | tr '\0' 9 >long
  printf ' 48 tail\n' >>long
  run project "${merc[@]}" long
  expect_rc 1
  expect_err "^vorn project: long:1: '9{64}\.\.\.': cannot read two angles$"
  [[ $(wc -c <err) -lt 200 ]] || fail "message of $(wc -c <err) bytes"
  expect_out $'*\t* tail'
  printf '0 0 \e[1m90 1000\n' >codes
  run geodesic codes
  expect_rc 1
  expect_err "^vorn geodesic: codes:1: '0 0 \\\\x1b\[1m90 1000': cannot read lat1 lon1 azi1 s12$"
  printf '0 0\n0 1\n1 \e[1m1\n' >codes
  run area codes
  expect_rc 1
  expect_err "^vorn area: codes:3: '1 \\\\x1b\[1m1': cannot read the vertex lat lon$"
  run project "${merc[@]}" $'no\e[1mfile'
  expect_rc 1
  expect_err "^vorn project: cannot open no\\\\x1b\[1mfile: No such file or directory$"
}

# Output that cannot be written ends the run at once, with the system's reason: the failing
# point on each input's last line is never reached.
case_output_failure_ends_run() {
  [[ -w /dev/full ]] || { echo "no /dev/full: skipped"; return 0; }
  for i in $(seq 20000); do echo "9 48"; done >points
  echo "9 95" >>points
  for i in $(seq 20000); do echo "0 0 90 1000"; done >lines
  echo "91 0 0 0" >>lines
  for i in $(seq 20000); do printf '0 0\n0 1\n1 1\n\n'; done >polygons
  echo "95 0" >>polygons
  for args in "project ${utm32[*]} points" "geodesic lines" "area polygons" "list projections" "info ${utm32[*]}"; do
    # shellcheck disable=SC2086
    run_to_full $args
    expect_rc 1 $args
    expect_err "^vorn ${args%% *}: cannot write to standard output: No space left on device$"
    [[ $(wc -l <err) -eq 1 ]] || fail "vorn $args went on after the failed write: $(head -n 3 err)"
  done
}

# The limits the help states are the ones a user meets.
case_usage_limits() {
  for c in project geodesic area; do
    run "$c" --help
    grep -q 'at most 63 characters' out || fail "vorn $c --help does not state the angle limit"
    grep -q 'at most 64 bytes' out || fail "vorn $c --help does not state the quoted length"
  done
  run project --help
  grep -q 'at most 199 tokens' out || fail "vorn project --help does not state the token limit"
  defn=(+vorn=merc +ellps=WGS84)
  for i in $(seq 197); do defn+=(+foo=1); done
  printf '9 48\n' >in
  run project "${defn[@]}" in
  expect_rc 0
  run project "${defn[@]}" +bar=1 in
  expect_rc 3
  expect_err "error -44: unparseable coordinate system definition \(a definition has at most 199 tokens\)$"
  a63=9.$(printf '%061d' 0)
  printf '%s 48 a\n%s0 48 b\n' "$a63" "$a63" >in
  run project "${merc[@]}" in
  expect_rc 1
  [[ $(head -n 1 out) == $'1001875.417\t6075085.090 a' ]] || fail "63-character angle: $(head -n 1 out)"
  expect_err "in:2: '9\.0{62}\.\.\.': cannot read two angles$"
}

case_project_rest_and_swap() {
  printf '9 48\tname\twith  tabs \n\n# comment 1 2\n   \n9 48\n' >in
  run project "${utm32[@]}" in
  expect_rc 0
  good=$'500000.000\t5316300.224'
  expect_out "$good"$'\tname\twith  tabs ' "" "# comment 1 2" "   " "$good"
  run project --no-rest "${utm32[@]}" in
  expect_rc 0
  expect_out "$good" "" "# comment 1 2" "   " "$good"
  printf '48 9 x\n48d0\x27 9d N\n' >swapped
  run project --swap "${utm32[@]}" swapped
  expect_rc 0
  expect_out "$good x" "$good N"
  printf '500000 0 back\n' >xy
  run project --inverse --swap "${utm32[@]}" xy
  expect_rc 0
  expect_out $'0.000000000\t9.000000000 back'
  run project -is -d 2 "${utm32[@]}" xy
  expect_rc 0
  expect_out $'0.00\t9.00 back'
  run project -d 1 "${utm32[@]}" in
  expect_rc 0
  expect_out $'500000.0\t5316300.2\tname\twith  tabs ' "" "# comment 1 2" "   " $'500000.0\t5316300.2'
  # Files and standard input ('-', or nothing named) in the order given.
  printf '9 48 file\n' >f
  printf '9 48 stdin\n' >s
  stdin=s run project "${utm32[@]}" f - f
  expect_rc 0
  expect_out "$good file" "$good stdin" "$good file"
  stdin=s run project "${utm32[@]}"
  expect_out "$good stdin"
}

# Each failing definition's message keeps the code and the fixed text and names the culprit with
# the nearest known name; the library logs the same at VORN_DEBUG=1.
case_culprit_messages() {
  while IFS='|' read -r def message; do
    run info $def
    expect_rc 3 info $def
    grep -qxF -- "vorn info: cannot initialise '$def': $message" err ||
      { cat err >&2; fail "info $def: wanted '$message'"; }
  done <<'EOF'
+vorn=utmm +zone=32|error -5: unknown projection id 'utmm'; did you mean utm?
+vorn=utm +zone=32 +datum=WSG84|error -9: unknown elliptical parameter name: unknown datum 'WSG84'; did you mean WGS84?
+vorn=utm +zone=32 +ellps=wgs48|error -9: unknown elliptical parameter name: unknown ellipsoid 'wgs48'; did you mean WGS84?
+vorn=merc +ellps=zzzzzz|error -9: unknown elliptical parameter name: unknown ellipsoid 'zzzzzz'
+vorn=merc +units=kms|error -7: unknown unit conversion id: unknown unit 'kms'; did you mean km?
+vorn=merc +vunits=usft|error -7: unknown unit conversion id: unknown unit 'usft'; did you mean us-ft?
+vorn=merc +to_meter=0|error -7: unknown unit conversion id: unit factor 'to_meter=0' is no positive finite number
+vorn=merc +pm=grenwich|error -46: unknown prime meridian conversion id: unknown prime meridian 'grenwich'; did you mean greenwich?
+vorn=merc +no_defs|error -13: major axis or radius = 0 or not given
EOF
  VORN_DEBUG=1 run info +vorn=utmm
  [[ $(head -n 1 err) == "unknown projection id 'utmm'; did you mean utm?" ]] || fail "log line: $(head -n 1 err)"
  run info +vorn=merc +init=./nofile:1
  expect_rc 3
  expect_err "init file './nofile' not found; tried ./nofile, "
  # A pair whose first angle is a latitude.
  printf '48N 9E\n' >swapped
  run project "${utm32[@]}" swapped
  expect_rc 1
  expect_err "error -16: improperly formed DMS value; latitude first\? use --swap$"
  run project --swap "${utm32[@]}" swapped
  expect_rc 0
}

# Grids and datums never pass silently: a list that yields no grid is a warning (an error under
# --strict), a required grid that is missing is named with the places tried.
case_grid_lists_warn() {
  nad27=(--from +vorn=latlong +datum=NAD27 --to +vorn=latlong +datum=WGS84)
  printf -- '-90 40\n' >in
  run transform "${nad27[@]}" in
  expect_rc 0
  expect_out $'-90.000000000\t40.000000000'
  expect_err '^vorn transform: warning: nadgrids=@conus,@alaska,@ntv2_0\.gsb,@ntv1_can\.dat yields no grid \(none of its optional grids is found or readable\): the datum shift is left out$'
  run transform --strict "${nad27[@]}" in
  expect_rc 3
  expect_err "cannot initialise '\+vorn=latlong \+datum=NAD27': 1 warning, refused under --strict"
  [[ ! -s out ]] || fail "output under --strict: $(cat out)"
  run transform --from +vorn=latlong +ellps=clrk66 +nadgrids=conus --to +vorn=latlong +datum=WGS84 in
  expect_rc 1
  expect_err "^vorn transform: warning: nadgrids=conus: grid 'conus' not found; tried .*conus; every point fails with error -38$"
  expect_err "^vorn transform: in:1: '-90 40': error -38: failed to load datum shift file: grid 'conus' not found; tried .*/data/conus, .*conus$"
  run project +vorn=merc +ellps=intl +towgs84=1,2 in
  expect_rc 0
  expect_err '^vorn project: warning: towgs84=1,2 has 2 values, not 3 or 7: the missing ones are read as 0$'
  run project --strict +vorn=merc +ellps=intl +towgs84=1,2 in
  expect_rc 3
}

# Delimited records through project and transform: header names, quoted fields with delimiters,
# quotes and line ends inside, every other field passed through, a byte-order mark; JSON objects.
case_csv_and_json() {
  printf '\xef\xbb\xbfid,name,lon,lat,note\n1,"Munich, Bavaria",9,48,"said ""hi"""\n2,two lines,"9.0",48,"a\nb"\n3,bad,x,48,\n' >in.csv
  run project --csv --columns lon,lat "${utm32[@]}" in.csv
  expect_rc 1
  expect_out 'id,name,x,y,note' '1,"Munich, Bavaria",500000.000,5316300.224,"said ""hi"""' \
    '2,two lines,500000.000,5316300.224,"a' 'b"' '3,bad,*,*,'
  expect_err "^vorn project: in.csv:5: '3,bad,x,48,': cannot read field 3 'x' as an angle$"
  # Back again by the renamed header, with angle text quoted for its seconds mark.
  head -n 4 out >fwd.csv
  run project --inverse --csv --columns x,y -d 6 "${utm32[@]}" fwd.csv
  expect_rc 0
  expect_out 'id,name,lon,lat,note' '1,"Munich, Bavaria",9.000000,48.000000,"said ""hi"""' \
    '2,two lines,9.000000,48.000000,"a' 'b"'
  # Angle text holds the seconds' mark, so its field is quoted, and read back as written.
  printf 'lon,lat\n11.5755,48.1374\n' >geo.csv
  run project --csv --dms +vorn=latlong +ellps=WGS84 geo.csv
  expect_out 'lon,lat' "\"11d34'31.8\"\"E\",\"48d8'14.64\"\"N\""
  mv out dms.csv
  run project --csv "${utm32[@]}" geo.csv
  cp out direct
  run project --csv "${utm32[@]}" dms.csv
  diff -u direct out >&2 || fail "quoted angle text read back differs"
  # By position, no header, another delimiter; a height column after a pass-through field.
  printf '13;Berlin;52;0\n' >semi.txt
  run transform --delimiter ';' --columns 1,3 --from +vorn=latlong +datum=potsdam --to +vorn=latlong +datum=WGS84 semi.txt
  expect_rc 0
  expect_out '12.998331694;Berlin;51.998648799;0'
  run transform --delimiter tab --columns 1,3,4 --height --from +vorn=latlong +datum=WGS84 --to +vorn=geocent +datum=WGS84 \
    <(printf '9\tx\t48\t500\n')
  expect_out $'4223407.069\tx\t668921.965\t4717247.903'
  # JSON: results by name, the failed point's code and message, the other fields by header name.
  run project --csv --json --columns lon,lat "${utm32[@]}" in.csv
  expect_rc 1
  expect_out '{"x":500000.000,"y":5316300.224,"id":"1","name":"Munich, Bavaria","note":"said \"hi\""}' \
    '{"x":500000.000,"y":5316300.224,"id":"2","name":"two lines","note":"a\nb"}' \
    '{"error":null,"message":"cannot read field 3 '"'x'"' as an angle","id":"3","name":"bad","note":""}'
  printf '9 48 home\n\n9 95\n' >words
  run project --json "${utm32[@]}" words
  expect_rc 1
  expect_out '{"x":500000.000,"y":5316300.224,"rest":"home"}' '{"error":-14,"message":"latitude or longitude exceeded limits"}'
  python3 -c 'import json,sys; [json.loads(l) for l in open(sys.argv[1])]' out || fail "not JSON: $(cat out)"
  # A byte-order mark before plain words too.
  printf '\xef\xbb\xbf9 48\n' >bom
  run project "${utm32[@]}" bom
  expect_out $'500000.000\t5316300.224'
  # Columns that are not there, or do not match the coordinates read.
  run project --csv --columns lon,latitude "${utm32[@]}" in.csv
  expect_rc 2
  expect_err "in.csv:1: no column 'latitude' in the header \(it has id,name,lon,lat,note\)"
  run project --csv --columns 1 "${utm32[@]}" in.csv
  expect_rc 2
  expect_err '--columns names 1 field where 2 coordinates are read'
  run project --columns 1,2 "${utm32[@]}" in.csv
  expect_rc 2
  expect_err '--columns needs --csv or --delimiter'
}

# The scripts' --help prints their usage and does nothing else.
case_scripts_help() {
  for script in run.sh gallery.sh deps.sh; do
    set +e
    VORN_BUILD_DIR=$work/nobuild "$src/scripts/$script" --help >out 2>err
    rc=$?
    set -e
    expect_rc 0 "$script --help"
    [[ -s out && ! -s err ]] || fail "$script --help: stdout $(wc -c <out) bytes, stderr: $(cat err)"
    grep -q -- '--help' out || fail "$script --help does not describe itself"
  done
  [[ ! -e $work/nobuild ]] || fail "run.sh --help built something"
  grep -q '^The main job' <("$src/scripts/run.sh" --help) || fail "run.sh usage"
  set +e
  "$src/scripts/deps.sh" --bogus >out 2>err
  rc=$?
  set -e
  expect_rc 2 deps.sh --bogus
}

case_project_bad_definition() {
  printf '9 48\n' >in
  run project +vorn=nope in
  expect_rc 3
  expect_err "^vorn project: cannot initialise '\+vorn=nope': error -5: unknown projection id 'nope'$"
  [[ ! -s out ]] || fail "output despite a bad definition: $(cat out)"
  run project "+vorn=merc +ellps=nosuch" in
  expect_rc 3
  expect_err "error -9: unknown elliptical parameter name"
  run project +vorn=merc +units=parsec in
  expect_rc 3
  expect_err "error -7: unknown unit conversion id"
  run project +vorn=utm +zone=61 +ellps=WGS84 in
  expect_rc 3
  expect_err "error -35: "
  run info +vorn=merc +k_0=0
  expect_rc 3
  expect_err "^vorn info: cannot initialise '\+vorn=merc \+k_0=0': error -31: k <= 0$"
  run project +ellps=WGS84 in
  expect_rc 3
  expect_err "error -4: projection not named"
}

case_project_geographic() {
  geo=(+vorn=latlong +ellps=WGS84)
  printf '%s\n' "9d30'E 48d15'N" "-9.5 -48.25" >in
  run project "${geo[@]}" in
  expect_rc 0
  expect_out $'9.500000000\t48.250000000' $'-9.500000000\t-48.250000000'
  run project --dms "${geo[@]}" in
  expect_rc 0
  expect_out $'9d30\'E\t48d15\'N' $'9d30\'W\t48d15\'S'
  run project --inverse "${geo[@]}" in
  expect_rc 0
  expect_out $'9.500000000\t48.250000000' $'-9.500000000\t-48.250000000'
}

case_project_data_dir() {
  # No vorn_def.dat here and no VORN_LIB: the figure comes from the defaults file of the data dir.
  run info +vorn=merc
  expect_rc 0
  grep -q '^figure: ellipsoid a=6378137 ' out || fail "defaults not found: $(cat out)"
  run info +vorn=merc +no_defs
  expect_rc 3
  expect_err "error -13: "
  printf '9 48\n' >in
  run project +vorn=utm +zone=32 in
  expect_rc 0
  expect_out $'500000.000\t5316300.224'
  # A VORN_LIB without the file falls back to the data directory too.
  mkdir empty
  VORN_LIB=$PWD/empty run info +vorn=merc
  expect_rc 0
  grep -q '^figure: ellipsoid a=6378137 ' out || fail "with VORN_LIB=empty: $(cat out)"
}

case_info_output() {
  run info +vorn=utm +zone=32 +ellps=WGS84 +foo=1
  expect_rc 0
  cp out separate
  head -n 1 out | grep -q '^#Universal Transverse Mercator (UTM)$' || fail "description: $(head -n 1 out)"
  grep -qx '# +vorn=utm +zone=32 +ellps=WGS84' out || fail "used parameters"
  grep -A1 -x '#--- following specified but NOT used' out | tail -n 1 | grep -qx '# +foo=1' || fail "unused parameter"
  grep -qx 'definition: +vorn=utm +zone=32 +ellps=WGS84' out || fail "definition line"
  grep -qx 'figure: ellipsoid a=6378137 b=6356752.31425 rf=298.257223563 es=0.0066943799901413165' out ||
    fail "figure line: $(grep figure out)"
  grep -qx 'kind: projected' out || fail "kind line"
  run info "+vorn=utm +zone=32 +ellps=WGS84 +foo=1"
  expect_rc 0
  cmp -s out separate || fail "one quoted text and separate arguments differ"
  run info +vorn=latlong +ellps=sphere
  expect_rc 0
  grep -qx 'figure: sphere R=6370997' out || fail "sphere figure: $(grep figure out)"
  grep -qx 'kind: geographic' out || fail "latlong kind"
  run info +vorn=merc +a=6378137 +rf=298.257222101
  grep -qx 'figure: ellipsoid a=6378137 b=6356752.31414 rf=298.257222101 es=0.0066943800229007869' out ||
    fail "GRS80 figure: $(grep figure out)"
  if "$vorn" list projections | grep -q '^geocent '; then
    run info +vorn=geocent +ellps=WGS84
    expect_rc 0
    grep -qx 'kind: geocentric' out || fail "geocent kind"
  fi
}

case_geodesic_sphere() {
  ref=$fix/sphere_inverse.ref
  ref_cols "$ref" 1 4 >inv_in
  ref_cols "$ref" 5 7 >inv_want
  run geodesic --inverse +R=6371000 inv_in
  expect_rc 0
  near inv_want out 1e-3
  # Direct from point 1 with azi1 and s12 lands on point 2 with azi2.
  paste -d ' ' <(ref_cols "$ref" 1 2) <(ref_cols "$ref" 5 5) <(ref_cols "$ref" 7 7) >dir_in
  paste -d ' ' <(ref_cols "$ref" 3 4) <(ref_cols "$ref" 6 6) >dir_want
  run geodesic +R=6371000 dir_in
  expect_rc 0
  near dir_want out 1e-8
}

case_geodesic_roundtrip() {
  printf '%s\n' "40.64 -73.78 51.4 5551760 JFK" "-33.9 18.4 -120 12000000" "0 0 45 19000000" \
    "89.5 0 90 100000 near the pole" "-30 170 80 3000000 across the antimeridian" "10d30'N 20d15'W 0 1000" >direct
  run geodesic direct
  expect_rc 0
  cp out dir_out
  # lat1 lon1 lat2 lon2 back to azi1 azi2 s12.
  paste <(awk '{ print $1, $2 }' direct) <(awk '{ print $1, $2 }' dir_out) >inv_in
  run geodesic --inverse --no-rest inv_in
  expect_rc 0
  paste -d ' ' <(awk '{ print $3 }' direct) <(awk '{ print $3 }' dir_out) >want_azi
  awk '{ print $1, $2 }' out >got_azi
  near want_azi got_azi 1e-6
  awk '{ print $4 }' direct >want_s12
  awk '{ print $3 }' out >got_s12
  near want_s12 got_s12 1e-3
  grep -q $'\t107\.953[0-9]* JFK$' dir_out || fail "JFK line: $(head -n 1 dir_out)"
  run geodesic --dms direct
  expect_rc 0
  head -n 1 out | grep -qE $'^51d27\'[0-9.]+"N\t0d30\'[0-9.]+"W\t107d57\'[0-9.]+" JFK$' || fail "DMS: $(head -n 1 out)"
}

case_geodesic_figure() {
  printf '40.64 -73.78 1.36 103.99\n' >in
  run geodesic --inverse in
  cp out default
  run geodesic --inverse +ellps=WGS84 in
  cmp -s out default || fail "default is not WGS84"
  run geodesic --inverse "+a=6378137 +rf=298.257223563" in
  cmp -s out default || fail "+a +rf differs from WGS84"
  run geodesic --inverse +ellps=GRS80 in
  cp out grs80
  cmp -s out default && fail "GRS80 gives the WGS84 result"
  run geodesic --inverse +a=6378137 +rf=298.257222101 in
  cmp -s out grs80 || fail "+a +rf differs from GRS80"
  run geodesic --inverse +ellps=GRS80 +a=6378137 in
  cmp -s out grs80 || fail "+ellps with its own +a differs"
  run geodesic --inverse +a=6378137 +f=0.0033528106647474805 in
  near default out 1e-6
  run geodesic --inverse +a=6378137 +b=6356752.314245179 in
  near default out 1e-3
  run geodesic --inverse +R=6371000 in
  cp out sphere
  run geodesic --inverse +a=6371000 in
  cmp -s out sphere || fail "+a alone is not a sphere"
  run geodesic --inverse +ellps=clrk66 in
  cp out clrk66
  run geodesic --inverse +a=6378206.4 +b=6356583.8 in
  cmp -s out clrk66 || fail "+a +b differs from clrk66"
  # Every figure key of definitions: the shape as an eccentricity, and the spheres of an ellipsoid
  # (R_A of WGS84 is 6371007.181082429 m; at 45 degrees R_lat_a differs from it).
  run geodesic --inverse +a=6378137 +es=0.0066943799901413165 in
  near default out 1e-6
  run geodesic --inverse +e=0.08181919084262149 in
  near default out 1e-6
  run geodesic --inverse +R=6371007.181082429 in
  cp out r_a
  run geodesic --inverse +ellps=WGS84 +R_A in
  near r_a out 1e-6
  run geodesic --inverse "+ellps=WGS84 +R_lat_a=45" in
  expect_rc 0
  cmp -s out r_a && fail "+R_lat_a=45 gives the +R_A result"
  # A prolate figure is refused as definitions refuse it.
  for bad in "+a=6378137 +f=-0.01:error -12" "+rf=0:error -10" "+a=6378137 +rf=0:error -10" "+ellps=nosuch:error -9" \
    "+a=-1:error -13" "+rf=300:error -13" "+foo=1:unknown figure option" "+vorn=merc:unknown figure option" \
    "+a=abc:cannot read" "+a=6378137 +f=1:error -6" "+a=6378137 +es=2:error -6" "+R_A=x:error -8"; do
    IFS=: read -r figure msg <<<"$bad"
    # shellcheck disable=SC2086
    run geodesic --inverse $figure in
    expect_rc 3 geodesic $figure
    expect_err "$msg"
  done
}

case_geodesic_failing_line() {
  printf '%s\n' "0 0 90 1000 good" "91 0 0 0 bad latitude" "a b c d unreadable" "0 0 90" "0 0 90 1000 good" "- 0 90 1000" \
    "10E 0 90 1000 longitude letter on the latitude" "0 0 90E 1000 hemisphere on the azimuth" >in
  run geodesic in
  expect_rc 1
  [[ $(grep -c $'^\\*\t\\*\t\\*' out) -eq 6 ]] || fail "six markers wanted: $(cat out)"
  [[ $(sed -n 1p out) == "$(sed -n 5p out)" ]] || fail "good lines differ"
  expect_err "in:2: '91 0 0 0': latitude beyond 90 degrees$"
  expect_err "in:3: 'a b c d': cannot read lat1 lon1 azi1 s12$"
  expect_err "in:4: '0 0 90': cannot read"
  expect_err "in:6: '- 0 90 1000': cannot read"
  expect_err "in:7: '10E 0 90 1000': cannot read lat1 lon1 azi1 s12: error -16"
  expect_err "in:8: '0 0 90E 1000': cannot read lat1 lon1 azi1 s12: error -16"
  printf '%s\n' "0 0 -90.5 0" "0 0 1 1" >inv
  run geodesic --inverse inv
  expect_rc 1
  expect_err "inv:1: .*latitude beyond 90 degrees"
}

case_area_sphere_octant() {
  run area +R=6371000 "$fix/octant.txt"
  expect_rc 0
  ref_cols "$fix/area.ref" 1 2 | sed -n 1p >want
  near want out 0.1
  tac "$fix/octant.txt" | grep -v '^#' >clockwise
  run area +R=6371000 clockwise
  awk '{ print $1, "-" $2 }' want >want_neg
  near want_neg out 0.1
  run area --clockwise +R=6371000 clockwise
  near want out 0.1
  run area --unsigned +R=6371000 clockwise
  paste -d ' ' <(awk '{ print $1 }' want) <(ref_cols "$fix/area.ref" 1 1 | sed -n 2p) >want_unsigned
  near want_unsigned out 0.1
  # Two polygons separated by a blank line; the second is the first again from stdin.
  { cat "$fix/octant.txt"; echo; grep -v '^#' "$fix/octant.txt"; } >two
  run area +R=6371000 two
  cat want want >want_two
  near want_two out 0.1
}

case_area_ellipsoid_octant() {
  run area "$fix/octant.txt"
  expect_rc 0
  ref_cols "$fix/area.ref" 1 2 | sed -n 3p >want
  near want out 0.1
  run area +ellps=WGS84 -d 1 "$fix/octant.txt"
  near want out 0.1
  # Each file is its own polygon.
  run area "$fix/octant.txt" "$fix/octant.txt"
  cat want want >want_two
  near want_two out 0.1
}

case_area_bad_vertex() {
  { cat "$fix/octant.txt"; printf '\n0 0\n95 0\n0 1\n\n'; grep -v '^#' "$fix/octant.txt"; printf '0 0 # a comment\n0 0 junk\n'; } >in
  run area in
  expect_rc 1
  [[ $(wc -l <out) -eq 3 ]] || fail "three polygons wanted: $(cat out)"
  [[ $(sed -n 2p out) == $'*\t*' ]] || fail "marker for the bad polygon: $(sed -n 2p out)"
  [[ $(sed -n 3p out) == $'*\t*' ]] || fail "marker for the polygon with junk: $(sed -n 3p out)"
  expect_err "in:7: '95 0': latitude beyond 90 degrees$"
  expect_err "in:14: '0 0 junk': unexpected text after the vertex"
  run area "$fix/octant.txt" missing.txt
  expect_rc 1
  expect_err "cannot open missing.txt"
  [[ $(wc -l <out) -eq 1 ]] || fail "the readable file's polygon wanted"
}

case_transform_points() {
  local wgs=(+vorn=latlong +datum=WGS84)
  printf '9 48 rest\n\n9 95\n' >pts
  run transform --from "${wgs[@]}" --to "${utm32[@]}" pts
  expect_rc 1
  expect_out $'500000.000\t5316300.224 rest' '' $'*\t*'
  expect_err "pts:3: '9 95': error -14"
  stdin=<(echo '48 9') run transform --swap --from "${wgs[@]}" --to "${utm32[@]}"
  expect_rc 0
  expect_out $'500000.000\t5316300.224'
  # Geocentric systems read and write a third value; the centre is the pole at depth b.
  stdin=<(echo '0 0 0') run transform --from "${wgs[@]}" --to +vorn=geocent +datum=WGS84
  expect_rc 0
  expect_out $'6378137.000\t0.000\t0.000'
  stdin=<(echo '0 0 0') run transform -d 4 --from +vorn=geocent +datum=WGS84 --to "${wgs[@]}"
  expect_rc 0
  expect_out $'0.0000\t90.0000\t-6356752.3142'
  # Through a seven-parameter datum and back: the transposed reverse rotation leaves under a millimetre.
  stdin=<(echo '13 52') run transform -d 12 --from +vorn=latlong +datum=potsdam --to "${wgs[@]}"
  expect_rc 0
  cp out shifted
  stdin=shifted run transform -d 12 --from "${wgs[@]}" --to +vorn=latlong +datum=potsdam
  expect_rc 0
  printf '13 52\n' >want
  near want out 1e-8
  # A required grid that cannot be read fails the point; a missing --to is a usage error.
  stdin=<(echo '9 48') run transform --from "${wgs[@]}" --to +vorn=latlong +ellps=clrk66 +nadgrids=absent.gsb
  expect_rc 1
  expect_err "error -38: failed to load datum shift file"
  run transform --from "${wgs[@]}"
  expect_rc 2
}

# The README's order of steps in a fresh copy of the tree (the files git tracks, as they stand):
# the main job, then `cmake --install build` at once, gives a working library, tool, headers, data
# and jar.
case_factors_closed_forms() {
  # Mercator on the unit sphere at 60 degrees: h = k = sec 60 = 2, s = 4, conformal.
  printf '0 60 rest\n\n# comment\n10 -60\n0 95\n' >pts
  run factors +vorn=merc +R=1 pts
  expect_rc 1
  [[ $(head -n 1 out) == $'#h\tk\ts\tomega\tthetap\tconv\ta\tb' ]] || fail "header line: $(head -n 1 out)"
  printf '%s\n' '2 2 4 0 90 0 2 2 rest' '' '# comment' '2 2 4 0 90 0 2 2' '* * * * * * * *' >want
  tail -n +2 out >got
  near want got 1e-6
  expect_err "pts:5: '0 95': error -14"
  # The transverse Mercator keeps its scale factor on the central meridian.
  stdin=<(echo '9 48') run factors -d 6 "${utm32[@]}"
  expect_rc 0
  [[ $(tail -n 1 out | cut -f 1,2) == $'0.999600\t0.999600' ]] || fail "utm central meridian: $(tail -n 1 out)"
}

# Maps of systems with seams and interruptions: well formed, graticule and land present, and no
# segment longer than a tenth of the width (a line across the map is most of it).
case_draw_maps() {
  local have_xmllint=1
  command -v xmllint >/dev/null || { [[ -n ${CI:-} ]] && fail "xmllint missing (libxml2-utils)"; have_xmllint=0; }
  local n=0 spec
  for spec in "+vorn=merc +ellps=WGS84|--lat-range -85,85" "+vorn=robin +R=6371000|" "+vorn=igh +R=6371000|" \
    "+vorn=goode +R=6371000|" "+vorn=ortho +R=6371000 +lat_0=40 +lon_0=-100|" "+vorn=eqc +R=6371000 +lon_0=150|" \
    "+vorn=lcc +ellps=WGS84 +lat_1=33 +lat_2=45 +lat_0=39 +lon_0=-96|" \
    "+vorn=utm +zone=32 +ellps=WGS84|--lon-range 6,12 --lat-range 0,84" "+vorn=stere +lat_0=90 +R=1|--lat-range 0,90" \
    "+vorn=sch +ellps=WGS84 +plat_0=30 +plon_0=-120 +phdg_0=45|--lon-range -140,-100 --lat-range 10,50" \
    "+vorn=laea +R=6371000|" "+vorn=aeqd +R=6371000 +lat_0=-30 +lon_0=150|" "+vorn=aeqd +R=6371000 +lat_0=90|" \
    "+vorn=ob_tran +o_vorn=eqc +o_lat_p=37.5 +o_lon_p=20 +R=1|"; do
    n=$((n + 1))
    # shellcheck disable=SC2086
    run draw ${spec%%|*} ${spec#*|} --tissot --land "$fix/land_small.txt" -o "map$n.svg"
    expect_rc 0 draw "$spec"
    [[ $have_xmllint -eq 0 ]] || xmllint --noout "map$n.svg" || fail "$spec: not well formed"
    python3 "$src/tests/cli/draw_check.py" lines "map$n.svg" 0.1 || fail "$spec"
  done
  # Interruptions are edges: igh's seam sides and both sides of its four cuts (one north, three
  # south); goode, uninterrupted, has its seam only.
  [[ $(grep -o '<path id="edge"[^>]*' map3.svg | grep -o M | wc -l) -eq 10 ]] || fail "igh: edge $(grep -o '<path id="edge"[^>]*' map3.svg | grep -o M | wc -l) lines, wanted 10"
  [[ $(grep -o '<path id="edge"[^>]*' map4.svg | grep -o M | wc -l) -eq 2 ]] || fail "goode: edge $(grep -o '<path id="edge"[^>]*' map4.svg | grep -o M | wc -l) lines, wanted 2"
  # A regional system without ranges is drawn over its natural region round its meridian (a
  # tall map, the scale within 1.2 of the centre's), a world map over the globe.
  run draw +vorn=utm +zone=32 +ellps=WGS84 --land "$fix/land_small.txt" -o natural.svg
  expect_rc 0
  python3 "$src/tests/cli/draw_check.py" lines natural.svg 0.1 || fail "utm's natural region"
  wh=$(grep -o '<svg [^>]*' natural.svg | sed -E 's/.* width="([0-9]+)" height="([0-9]+)".*/\1 \2/')
  read -r w h <<<"$wh"
  [[ $h -eq 1000 && $w -lt 500 ]] || fail "utm without ranges: $w x $h, wanted a zone's tall map"
  run draw +vorn=robin +R=1 --no-land -o world.svg
  grep -qE '<svg [^>]*width="1000" height="5[0-9][0-9]"' world.svg || fail "robin: $(grep -o '<svg [^>]*' world.svg | head -c 120)"
  # The picture's longer side is the size asked for, whatever the map's shape.
  for spec in "map1.svg 1000" "map2.svg 1000" "map8.svg 1000"; do
    set -- $spec
    size=$(grep -o '<svg [^>]*' "$1" | sed -E 's/.* width="([0-9]+)" height="([0-9]+)".*/\1 \2/')
    [[ $(tr ' ' '\n' <<<"$size" | sort -n | tail -n 1) == "$2" ]] || fail "$1: $size, wanted a longer side of $2"
  done
  run draw +vorn=merc +ellps=WGS84 --no-land --size 777 -o size.svg
  grep -qE '<svg [^>]*width="[0-9]+" height="777"' size.svg || fail "merc --size 777: $(grep -o '<svg [^>]*' size.svg | head -c 200)"
  # The orthographic's edge is its horizon, the circle the picture holds (10 px margin).
  python3 "$src/tests/cli/draw_check.py" disk map5.svg 10 || fail "ortho: the edge is not the horizon"
  # A whole-globe azimuthal's edge is the image of the point opposite its centre, the circle of
  # radius 2 R (laea) or pi R (aeqd; polar, the south pole's) round the origin, in the picture's scale.
  python3 "$src/tests/cli/draw_check.py" circle map11.svg 12742000 || fail "laea: the edge is not the circle of 2 R"
  python3 "$src/tests/cli/draw_check.py" circle map12.svg 20015086.79602057 || fail "aeqd: the edge is not the circle of pi R"
  python3 "$src/tests/cli/draw_check.py" circle map13.svg 20015086.79602057 || fail "polar aeqd: the edge is not the circle of pi R"
  ! python3 "$src/tests/cli/draw_check.py" circle map11.svg 12800000 2>/dev/null || fail "draw_check passes a circle 0.5 % too large"
  # Plate carree on a rotated globe: its poles are the top and bottom lines, its seam the sides.
  python3 "$src/tests/cli/draw_check.py" rectangle map14.svg 3.141592653589793 1.5707963267948966 ||
    fail "ob_tran eqc: the edge is not the rectangle of pi by pi/2"
  # The polar stereographic's meridian lon_0 + 180 is no edge: the equator alone is.
  [[ $(grep -o '<path id="edge"[^>]*' map9.svg | grep -o M | wc -l) -eq 1 ]] || fail "stere: edge $(grep -o '<path id="edge"[^>]*' map9.svg | head -c 300)"
  # sch converts only in three dimensions: no derivatives (and no indicatrices), no crash.
  stdin=<(echo '-120 30') run factors +vorn=sch +ellps=WGS84 +plat_0=30 +plon_0=-120 +phdg_0=45
  expect_rc 1
  expect_err 'cannot be differentiated'
  # The check sees a line across the map.
  printf '%s\n' '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 100 50">' \
    '<path id="graticule" class="graticule" d="M1 1l1 1"/><path id="land" class="land" d="M5 5l90 0"/>' \
    '<path id="edge" class="edge" d=""/></svg>' >across.svg
  ! python3 "$src/tests/cli/draw_check.py" lines across.svg 0.1 2>/dev/null || fail "draw_check passes a line across"
  # The default outline is found as the library finds its files: the tree's data/ from the build
  # tree, VORN_LIB first; standard output takes the picture.
  run draw +vorn=robin +R=1 -o default.svg
  expect_rc 0
  python3 "$src/tests/cli/draw_check.py" lines default.svg 0.1 || fail "robin with the default outline"
  mkdir lib
  cp "$fix/land_small.txt" lib/land_110m.txt
  VORN_LIB=$work/lib run draw +vorn=moll +R=1 -o -
  expect_rc 0
  python3 "$src/tests/cli/draw_check.py" lines out 0.1 || fail "moll to standard output"
  # Without land the path is there, empty.
  run draw +vorn=moll +R=1 --no-land -o noland.svg
  expect_rc 0
  grep -q '<path id="land" class="land" [^>]*d=""/>' noland.svg || fail "--no-land: $(grep -o '<path id="land"[^>]*' noland.svg)"
}

# Tissot indicatrices measured on the picture: conformal maps give circles, equal-area maps equal
# areas; the closed forms on the sphere: Mercator's radius grows as sec(lat), so the areas at 60 and
# 0 degrees differ 4 times; the cylindrical equal-area's axes at 60 degrees are sec^2(60) = 4 apart.
case_draw_tissot() {
  local spec kind
  for spec in "conformal|+vorn=merc +R=1|--lat-range -80,80 --tissot|--area-ratio 4" \
    "conformal|+vorn=stere +lat_0=90 +R=1|--lat-range 0,90 --tissot|" \
    "conformal|+vorn=lcc +ellps=WGS84 +lat_1=33 +lat_2=45 +lat_0=39 +lon_0=-96|--lat-range 0,80 --tissot=10|" \
    "equal-area|+vorn=cea +R=1|--tissot|--axis-ratio 4" "equal-area|+vorn=moll +ellps=WGS84|--tissot=15|" \
    "equal-area|+vorn=laea +R=1 +lat_0=90|--lat-range 0,90 --tissot|"; do
    IFS='|' read -r kind def opts ratio <<<"$spec"
    # shellcheck disable=SC2086
    run draw $def $opts --no-land -o t.svg
    expect_rc 0 draw "$spec"
    # shellcheck disable=SC2086
    python3 "$src/tests/cli/draw_check.py" tissot t.svg "$kind" $ratio || fail "$spec"
  done
  # The checks tell the two kinds apart.
  run draw +vorn=merc +R=1 --lat-range -80,80 --tissot --no-land -o merc.svg
  ! python3 "$src/tests/cli/draw_check.py" tissot merc.svg equal-area 2>/dev/null || fail "Mercator passes as equal-area"
  run draw +vorn=cea +R=1 --tissot --no-land -o cea.svg
  ! python3 "$src/tests/cli/draw_check.py" tissot cea.svg conformal 2>/dev/null || fail "cea passes as conformal"
}

# Bad command lines, definitions, land files and outputs: a message, a non-zero status, no file.
case_draw_errors() {
  local spec status text
  printf 'ring 3\n0 0\n1 x\n' >bad_land.txt
  mkdir target.svg
  for spec in "2|option --lon-range wants|--lon-range 10 -o m.svg" "2|option --lat-range wants|--lat-range 50,10 -o m.svg" \
    "2|option --lat-range wants|--lat-range -100,0 -o m.svg" "2|option --graticule wants|--graticule 0 -o m.svg" \
    "2|the picture to write is required|" "2|exclude each other|--no-land --land x -o m.svg" \
    "2|more than 3600 lines across|--graticule 0.01 -o m.svg" "2|are more than 20000 over|--tissot=1 -o m.svg" \
    "1|cannot open the land outline absent.txt|--land absent.txt -o m.svg" \
    "1|bad_land.txt:3: expected \"lon lat\"|--land bad_land.txt -o m.svg" \
    "1|cannot write no/such/dir/m.svg: No such file|--no-land -o no/such/dir/m.svg" \
    "1|cannot write target.svg: Is a directory|--no-land -o target.svg"; do
    IFS='|' read -r status text opts <<<"$spec"
    # shellcheck disable=SC2086
    run draw +vorn=robin +R=1 $opts
    expect_rc "$status" draw "$opts"
    expect_err "$text"
  done
  run draw +vorn=nosuch -o m.svg
  expect_rc 3
  run draw +vorn=geocent +ellps=WGS84 --no-land -o m.svg
  expect_rc 3
  expect_err 'geocentric'
  run draw +vorn=ortho +R=1 +lat_0=90 --lat-range -80,-10 --no-land -o m.svg
  expect_rc 1
  expect_err 'nothing of the area can be drawn'
  [[ -z $(ls | grep -E '^m\.svg|\.tmp') && -z $(ls target.svg) ]] || fail "files left behind: $(ls)"
}

case_approx_request() {
  run approx -T 8,10,47,49,-3,6,6 "${utm32[@]}"
  expect_rc 0
  grep -qx 'F,9,8,10,47,49' out || fail "no request line in: $(cat out)"
  grep -qx '#end_vorn_Chebyshev' out || fail "no end line"
  run approx -T 8,10,47,49,,,,P "${utm32[@]}"
  expect_rc 0
  grep -qx '#end_vorn_Power' out || fail "no power form"
  # A malformed request: one line naming it, exit 2, nothing on standard output, even with -T given.
  for req in 8,10,47 8,8,47,49 8,10,47,49,-3,1,5 0,10,0,10,-3,1000000,1000000; do
    run approx -T "$req" "${utm32[@]}"
    expect_rc 2
    [[ ! -s out ]] || fail "output for the refused request $req: $(cat out)"
    [[ $(wc -l <err) -eq 1 ]] || fail "not one line for $req: $(cat err)"
    grep -q '^vorn approx: ' err || fail "no command name for $req: $(cat err)"
  done
  expect_err 'at most 256 nodes'
  run approx -T 8,10,47 "${utm32[@]}"
  expect_err 'null or absent -T parameters'
  # A rectangle the projection cannot convert everywhere fails the run.
  run approx -T 80,100,0,10,-3,8,8 +vorn=ortho +R=1
  expect_rc 1
  run approx "${utm32[@]}"
  expect_rc 2
  expect_err 'request -T'
}

# A key no part of the definition declares is named on standard error by every command that
# reads a definition, and --strict refuses the definition as one that does not initialise.
case_definition_warnings() {
  local warning="warning: '\\+zon=32' is not a parameter of utm; did you mean \\+zone\\?"
  local cmd
  for cmd in "project" "factors" "info" "draw -o map.svg" "approx -T 8,10,47,49,-3,6,6"; do
    # shellcheck disable=SC2086
    stdin=<(echo '9 48') run $cmd +vorn=utm +zon=32 +ellps=WGS84
    expect_rc 0 "$cmd"
    expect_err "^vorn ${cmd%% *}: $warning\$"
    # shellcheck disable=SC2086
    stdin=<(echo '9 48') run $cmd --strict +vorn=utm +zon=32 +ellps=WGS84
    expect_rc 3 "$cmd --strict"
    expect_err "refused under --strict"
    [[ ! -s out ]] || fail "$cmd --strict wrote output: $(cat out)"
  done
  stdin=<(echo '9 48') run transform --strict --from +vorn=latlong +ellps=WGS84 --to +vorn=utm +zone=32 +ellps=WGS84
  expect_rc 0
  [[ ! -s err ]] || fail "warnings without a cause: $(cat err)"
  stdin=<(echo '9 48') run transform --strict --from +vorn=latlong +elps=WGS84 --to +vorn=utm +zone=32 +ellps=WGS84
  expect_rc 3
  expect_err "warning: '\\+elps=WGS84' is not a parameter of latlong; did you mean \\+ellps\\?"
  run list projections --strict
  expect_rc 2
}

# The registry's facts of an id, one in full and all in the long listing.
case_params_facts() {
  run params lcc
  expect_rc 0
  expect_out "lcc: Lambert Conformal Conic" "family: conic" "properties: conformal" \
    "forms: sphere, ellipsoid, inverse" "example: +vorn=lcc +ellps=WGS84 +lat_1=33 +lat_2=45 +lat_0=39 +lon_0=-96" \
    "keys (beside those of every definition, vorn params --general):" \
    "  key    kind   default  range  meaning" \
    "  lat_1  angle  0        -      first standard parallel" \
    "  lat_2  angle  -        -      second standard parallel (lat_1 when absent)"
  run params --general
  expect_rc 0
  grep -qE '^  k_0 +real +1 +1e-10\.\.1e\+10 +scale factor$' out || fail "k_0 row: $(grep k_0 out)"
  run params lcx
  expect_rc 2
  expect_err "unknown projection id 'lcx'; did you mean lcc\\?"
  run params
  expect_rc 2
  run list --long projections
  expect_rc 0
  [[ $(wc -l <out) -eq 143 ]] || fail "$(wc -l <out) rows"
  grep -qE '^laea +Lambert Azimuthal Equal Area +azimuthal +equal-area, azimuthal +sphere, ellipsoid, inverse +-$' out ||
    fail "laea row: $(grep '^laea' out)"
  grep -qE '^utm .* transverse Mercator +conformal +ellipsoid, inverse +zone south$' out || fail "utm row: $(grep '^utm' out)"
}

case_grid_describe() {
  # A GTX file: big-endian south-west node, steps (degrees), rows and columns, then the values.
  python3 -c "import struct,sys; sys.stdout.buffer.write(struct.pack('>4d2i', 45.0, 5.0, 0.5, 0.25, 3, 5) + struct.pack('>15f', *range(15)))" >geoid.gtx
  printf 'short' >bad.gtx
  run grid geoid.gtx bad.gtx absent.gsb
  expect_rc 1
  expect_out 'geoid.gtx: gtx, file geoid.gtx' \
    '  grid GTX Vertical Grid Shift File: extent 5.000000 45.000000 to 6.000000 46.000000, cells 900.0000" x 1800.0000", 5 x 3 nodes'
  expect_err "bad.gtx: cannot be read: error -38"
  expect_err "absent.gsb: cannot be read: grid file 'absent.gsb' not found; tried .*/data/absent.gsb, .*absent.gsb$"
  run grid
  expect_rc 2
}

case_readme_steps_install() {
  local tree=$work/tree prefix=$work/prefix
  mkdir "$tree"
  if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$src" && git ls-files -z | while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done |
      xargs -0 cp --parents -t "$tree")
  else
    tar -C "$src" --exclude='./build*' -cf - . | tar -C "$tree" -xf -
  fi
  (cd "$tree" && unset VORN_BUILD_DIR && VORN_JOBS=${VORN_JOBS:-4} scripts/run.sh) >run.log 2>&1 ||
    { tail -n 40 run.log >&2; fail "scripts/run.sh in a fresh tree"; }
  grep -q $'^500000.000\t5316300.224 central meridian at 48N$' run.log || fail "main job output: $(head -n 5 run.log)"
  "${VORN_CMAKE:-cmake}" --install "$tree/build" --prefix "$prefix" >install.log 2>&1 ||
    { tail -n 20 install.log >&2; fail "cmake --install right after scripts/run.sh"; }
  for f in bin/vorn lib/libvorn4.so include/vorn4/vorn4.h share/vorn4/vorn_def.dat; do
    [[ -e $prefix/$f ]] || fail "not installed: $f"
  done
  if command -v javac >/dev/null; then
    [[ -s $prefix/share/java/vorn4.jar ]] || fail "not installed: share/java/vorn4.jar"
  fi
  mkdir run && cd run
  printf '9 48\n' | "$prefix/bin/vorn" project +vorn=utm +zone=32 >project.out 2>&1 || fail "installed vorn: $(cat project.out)"
  [[ $(cat project.out) == $'500000.000\t5316300.224' ]] || fail "installed vorn project: $(cat project.out)"
  cd ..
  rm -rf "$tree"
}

case_install_consumer() {
  local build
  build=$(dirname "$(dirname "$work")")
  prefix=$work/prefix
  "${VORN_CMAKE:-cmake}" --install "$build" --prefix "$prefix" >install.log 2>&1 || { cat install.log >&2; fail "cmake --install"; }
  pc=$(find "$prefix" -name vorn4.pc | head -n 1)
  config=$(find "$prefix" -name vorn4Config.cmake | head -n 1)
  [[ -n $pc && -n $config ]] || fail "no vorn4.pc or vorn4Config.cmake installed"
  for f in bin/vorn include/vorn4/vorn4.h include/vorn4/tools.h share/vorn4/vorn_def.dat share/vorn4/examples/points.txt \
           share/vorn4/epsg; do
    [[ -e $prefix/$f ]] || fail "not installed: $f"
  done
  [[ -e $(dirname "$config")/vorn4ConfigVersion.cmake && -e $(dirname "$config")/vorn4Targets.cmake ]] ||
    fail "version or targets file missing next to $config"

  # Everything below runs from the prefix moved elsewhere, without VORN_LIB, in a directory whose
  # own vorn_def.dat (another ellipsoid) must not replace the installed one.
  mv "$prefix" "$work/moved"
  prefix=$work/moved
  pc=$(find "$prefix" -name vorn4.pc | head -n 1)
  unset VORN_LIB
  # The installed tool finds the installed data (and not the source tree's).
  mkdir run && cd run
  printf '<general> ellps=clrk66\n' >vorn_def.dat
  "$prefix/bin/vorn" info +vorn=merc >info.out 2>&1 || { cat info.out >&2; fail "installed vorn info"; }
  grep -q '^figure: ellipsoid a=6378137 ' info.out || fail "installed vorn lacks its defaults: $(cat info.out)"
  printf '9 48\n' | "$prefix/bin/vorn" project +vorn=utm +zone=32 >project.out
  [[ $(cat project.out) == $'500000.000\t5316300.224' ]] || fail "installed vorn project: $(cat project.out)"
  # EPSG codes from the installed init file: the British grid as its hand-written definition gives it.
  printf -- '-1.5 52.75\n' | "$prefix/bin/vorn" project EPSG:27700 >epsg.out 2>&1 || fail "installed vorn project EPSG:27700: $(cat epsg.out)"
  printf -- '-1.5 52.75\n' | "$prefix/bin/vorn" project +vorn=etmerc +lat_0=49 +lon_0=-2 +k_0=0.9996012717 +x_0=400000 \
    +y_0=-100000 +a=6377563.396 +rf=299.3249646 >hand.out
  cmp -s epsg.out hand.out || fail "installed vorn project EPSG:27700: $(cat epsg.out), by hand $(cat hand.out)"
  [[ $("$prefix/bin/vorn" list crs 27700) == "27700  OSGB36 / British National Grid" ]] || fail "installed vorn list crs 27700"
  cd ..

  flags=${VORN_CONSUMER_FLAGS:-}
  # CMake package.
  # shellcheck disable=SC2086
  "${VORN_CMAKE:-cmake}" -S "$src/tests/cli/consumer" -B consumer -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_COMPILER="${VORN_CC:-cc}" -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >consumer.log 2>&1 &&
    "${VORN_CMAKE:-cmake}" --build consumer >>consumer.log 2>&1 || { cat consumer.log >&2; fail "CMake consumer build"; }
  [[ $(cd run && ../consumer/utm_point) == "500000.000 5316300.224" ]] || fail "CMake consumer output: $(cd run && ../consumer/utm_point)"
  # The installed library finds its own EPSG file, as the tool does.
  [[ $(cd run && ../consumer/epsg_point) == "$(cat run/hand.out)" ]] ||
    fail "CMake consumer of +init=epsg:27700: $(cd run && ../consumer/epsg_point 2>&1), wanted $(cat run/hand.out)"
  [[ $(consumer/version_check) == "$("$prefix/bin/vorn" --version | sed -n '1s/^vorn //p')" ]] ||
    fail "version macros or vorn_get_version: $(consumer/version_check 2>&1)"

  # pkg-config.
  export PKG_CONFIG_PATH
  PKG_CONFIG_PATH=$(dirname "$pc")
  pkg-config --exists vorn4 || fail "pkg-config does not find vorn4"
  [[ $(pkg-config --modversion vorn4) =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "pkg-config version"
  libdir=$(pkg-config --variable=libdir vorn4)
  [[ -e $libdir/libvorn4.so ]] || fail "pkg-config libdir $libdir has no libvorn4.so"
  # shellcheck disable=SC2046,SC2086
  "${VORN_CC:-cc}" $flags -o pc_point "$src/tests/cli/consumer/main.c" $(pkg-config --cflags --libs vorn4) \
    -Wl,-rpath,"$libdir" || fail "pkg-config consumer build"
  [[ $(cd run && ../pc_point) == "500000.000 5316300.224" ]] || fail "pkg-config consumer output: $(cd run && ../pc_point)"
}

# The shorthand EPSG:CODE wherever a definition or a figure is read, and the messages about codes.
case_epsg_shorthand() {
  local bng=(+vorn=etmerc +lat_0=49 +lon_0=-2 +k_0=0.9996012717 +x_0=400000 +y_0=-100000 +a=6377563.396 +rf=299.3249646)
  # The Ordnance Survey's worked example, and any case with more tokens after the code.
  printf "1d43'4.5177\"E 52d39'27.2531\"N\n" >os
  run project EPSG:27700 os
  expect_rc 0 project EPSG:27700
  expect_out $'651409.903\t313177.270'
  printf -- '-1.5 52.75\n' >pt
  "$vorn" project "${bng[@]}" +units=km pt >want_km
  for def in "epsg:27700 +units=km" "Epsg:027700 +units=km"; do
    # shellcheck disable=SC2086
    run project $def pt
    expect_rc 0 project "$def"
    cmp -s out want_km || fail "project $def: $(cat out), wanted $(cat want_km)"
    run project "$def" pt
    cmp -s out want_km || fail "project '$def' as one text: $(cat out)"
  done
  # transform --from/--to take it as they take +init=.
  printf '13 52\n' >geo
  "$vorn" transform --from +init=epsg:4326 --to +init=epsg:32632 geo >want
  run transform --from EPSG:4326 --to=EPSG:32632 geo
  expect_rc 0 transform
  cmp -s out want || fail "transform EPSG:4326 EPSG:32632: $(cat out), wanted $(cat want)"
  # info shows the expanded definition and the system's name.
  run info EPSG:27700
  expect_rc 0 info EPSG:27700
  grep -qE '^definition: \+init=epsg:27700 \+vorn=etmerc \+lat_0=49 \+lon_0=-2 ' out || fail "info: $(grep ^definition out)"
  grep -qx 'name: OSGB36 / British National Grid' out || fail "info name: $(grep ^name out)"
  # A geographic 3D system carries the height.
  printf '9 48 500\n' >h
  "$vorn" transform --height --from +vorn=latlong +datum=WGS84 --to +vorn=geocent +datum=WGS84 h >want
  run transform --height --from EPSG:4979 --to EPSG:4978 h
  cmp -s out want || fail "transform --height EPSG:4979 EPSG:4978: $(cat out), wanted $(cat want)"
  # The figure readers: geodesic and area take the system's ellipsoid.
  printf '40.64 -73.78 51.47 -0.46\n' >gi
  "$vorn" geodesic --inverse +ellps=intl gi >want
  run geodesic --inverse EPSG:4230 gi
  expect_rc 0 geodesic EPSG:4230
  cmp -s out want || fail "geodesic EPSG:4230 (ED50, International 1924): $(cat out), wanted $(cat want)"
  printf '0 0\n1 0\n1 1\n0 1\n' >square
  "$vorn" area square >want
  run area EPSG:4326 square
  cmp -s out want || fail "area EPSG:4326: $(cat out)"
  printf '16 49\n' >cz
  for c in "factors EPSG:5514 cz" "approx -T 12,18,48,51,-3,6,6 EPSG:5514" \
           "draw EPSG:5514 --lon-range 12,19 --lat-range 48,51.5 -o cz.svg"; do
    # shellcheck disable=SC2086
    run $c
    expect_rc 0 $c
  done
  # A code the file does not hold, by shorthand, by init= and as a figure.
  for c in "project EPSG:99999" "project +init=epsg:99999" "geodesic EPSG:99999"; do
    # shellcheck disable=SC2086
    run $c
    expect_rc 3 $c
    expect_err 'error -2: EPSG code 99999 is not in the init file epsg$'
  done
  # A code the file's coverage report lists as left out says why.
  run project EPSG:8857
  expect_rc 3 project EPSG:8857
  expect_err 'EPSG code 8857 is not in the init file epsg \(left out: method 1078 Equal Earth cannot be expressed, the library has no Equal Earth projection\)$'
  for c in "3785 deprecated in the dataset" "7405 a compound system" "5714 a vertical system"; do
    run info "EPSG:${c%% *}"
    expect_rc 3 info "EPSG:${c%% *}"
    expect_err "EPSG code ${c%% *} is not in the init file epsg \\(left out: ${c#* }\\)\$"
  done
  # A shorthand without a number is a bad command line.
  for code in abc 12x "" -5; do
    run project "EPSG:$code"
    expect_rc 2 project "EPSG:$code"
    expect_err "'EPSG:$code' is not an EPSG code"
  done
  run transform --from EPSG:4326 --to EPSG:x
  expect_rc 2 transform --to EPSG:x
}

# The EPSG codes of an init file epsg generated from the suite's small extract, found through
# VORN_LIB as +init= finds it.
case_list_crs() {
  mkdir lib
  python3 "$src/scripts/epsg_generate.py" "$src/tests/epsg_dataset" lib/epsg >report || fail "generator failed"
  export VORN_LIB=$work/lib
  run list crs
  expect_rc 0 list crs
  [[ $(wc -l <out) -eq $(sed -n 's/^sections written: //p' report) ]] || fail "list crs: $(wc -l <out) rows, report $(head -n 1 report)"
  grep -qE '^27700 +OSGB 1936 / British National Grid$' out || fail "27700 row: $(grep ^27700 out)"
  run list crs 'utm ZONE'
  expect_rc 0 list crs 'utm ZONE'
  expect_out "32632  WGS 84 / UTM zone 32N" "32733  WGS 84 / UTM zone 33S"
  run list crs 2154
  expect_out "2154  RGF93 / Lambert-93"
  run list crs 'no such system'
  expect_rc 0 list crs 'no such system'
  [[ ! -s out ]] || fail "list crs 'no such system': $(head -n 1 out)"
  run info +init=epsg:32632
  expect_rc 0 info +init=epsg:32632
  grep -qE '^definition: \+init=epsg:32632 \+vorn=etmerc \+lat_0=0 \+lon_0=9 \+k_0=0\.9996 \+x_0=500000 \+y_0=0 \+ellps=WGS84 \+towgs84=0,0,0 \+units=m \+no_defs$' out ||
    fail "info: $(grep ^definition out)"
  run list crs a b
  expect_rc 2 list crs a b
  # Without VORN_LIB the shipped file is found in the data directory.
  unset VORN_LIB
  run list crs
  expect_rc 0 list crs
  [[ $(wc -l <out) -eq $(sed -n 's/^# sections written: //p' "$src/data/epsg") ]] || fail "list crs of data/epsg: $(wc -l <out) rows"
  run list crs 'wgs 84 / utm ZONE 32'
  expect_out "32632  WGS 84 / UTM zone 32N" "32732  WGS 84 / UTM zone 32S"
  run list crs krovak
  grep -qE '^5514 +S-JTSK / Krovak East North$' out || fail "list crs krovak: $(cat out)"
}

declare -F "case_$case_name" >/dev/null || fail "no such case"
"case_$case_name"
echo "ok [$case_name]"
