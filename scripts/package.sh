#!/usr/bin/env bash
# Debian packages of libvorn4: libvorn4 (library and data), libvorn4-dev (headers, CMake package,
# pkg-config file), vorn4-bin (the tool, its manual pages and completion) and libvorn4-java (the
# jar), built by CPack with Debian's build flags for /usr and checked by lintian.
#   scripts/package.sh            build the packages into build-deb/packages/ (VORN_PACKAGE_BUILD_DIR)
#   scripts/package.sh --check    then install them with dpkg -i (as root or through sudo), run the
#                                 installed tool, man pages, completion and Java class, build the
#                                 consumer programs against /usr (find_package and pkg-config),
#                                 and purge the packages again
# Extra arguments go to CMake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=0
if [[ ${1:-} == --check ]]; then
  check=1
  shift
fi
build=${VORN_PACKAGE_BUILD_DIR:-$root/build-deb}
jobs=${VORN_JOBS:-$(nproc)}
packages=(libvorn4 libvorn4-dev vorn4-bin libvorn4-java)

missing=()
for tool in dpkg-buildflags dpkg-shlibdeps lintian scdoc cmake; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "package.sh: missing ${missing[*]}; install them with: apt-get install dpkg-dev lintian scdoc cmake" >&2
  exit 1
fi

step() { printf '== %s\n' "$*"; }

# Debian's flags (hardening included) and an optimised build without tests; the tool finds its
# libraries in /usr/lib, so no run path is installed.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
step "configure $build for /usr"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_SKIP_INSTALL_RPATH=ON \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DVORN_TESTS=OFF -DVORN_BENCH=OFF "$@" >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log" >&2; exit 1; }
mv "$build.configure.log" "$build/configure.log"
step "build"
cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1 || { tail -n 40 "$build/build.log" >&2; exit 1; }
step "cpack -G DEB"
out=$build/packages
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out" >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
rm -rf "$out/_CPack_Packages"
debs=()
for p in "${packages[@]}"; do
  deb=$(find "$out" -maxdepth 1 -name "${p}_*.deb" | head -n 1)
  if [[ -z $deb ]]; then
    [[ $p == libvorn4-java ]] && { echo "   (no $p: the jar is not built here)"; continue; }
    echo "package.sh: cpack wrote no $p package" >&2
    exit 1
  fi
  debs+=("$deb")
done
for deb in "${debs[@]}"; do
  printf '   %s\n' "$(dpkg-deb -f "$deb" Package Version Architecture Depends | tr '\n' ' ')"
done

step "lintian"
lintian --fail-on error --suppress-tags-from-file "$root/cmake/debian/lintian-overrides" "${debs[@]}"

if [[ $check -eq 0 ]]; then
  echo
  echo "Packages in $out. Install them with:"
  echo "  sudo apt install ${debs[*]}"
  exit 0
fi

sudo=""
if [[ $(id -u) -ne 0 ]]; then
  sudo -n true 2>/dev/null || { echo "package.sh --check: installing needs root or passwordless sudo" >&2; exit 1; }
  sudo=sudo
fi
for p in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    echo "package.sh --check: $p is installed already; remove it first (dpkg -P $p)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
installed=()
remove() {
  if [[ ${#installed[@]} -gt 0 ]]; then
    step "dpkg -P ${installed[*]}"
    $sudo dpkg -P "${installed[@]}" >/dev/null
    installed=()
  fi
  rm -rf "$work"
}
trap remove EXIT
fail() { echo "package.sh --check: $*" >&2; exit 1; }

step "dpkg -i"
for deb in "${debs[@]}"; do installed+=("$(dpkg-deb -f "$deb" Package)"); done
$sudo dpkg -i "${debs[@]}" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i"; }
cd "$work"

step "vorn from /usr/bin"
[[ $(command -v vorn) == /usr/bin/vorn ]] || fail "vorn on the path is $(command -v vorn), not /usr/bin/vorn"
/usr/bin/vorn --version
[[ $(printf '9 48\n' | /usr/bin/vorn project +vorn=utm +zone=32) == $'500000.000\t5316300.224' ]] ||
  fail "vorn project with the installed defaults: $(printf '9 48\n' | /usr/bin/vorn project +vorn=utm +zone=32 2>&1)"
/usr/bin/vorn draw +vorn=robin -o robin.svg || fail "vorn draw with the installed land outline"

step "manual pages and completion"
for c in $(/usr/bin/vorn --help | awk '/^Commands:/ { on = 1; next } on && /^$/ { exit } on { print $1 }'); do
  man -w "vorn-$c" >/dev/null 2>&1 || fail "man vorn-$c: no page"
done
man vorn 2>/dev/null | grep -q 'vorn - cartographic projections' || fail "man vorn does not show vorn(1)"
completion=/usr/share/bash-completion/completions/vorn
[[ -f $completion ]] || fail "no $completion"
got=$(bash -c 'source "$1"; COMP_LINE="vorn project +vorn=tmer"; COMP_POINT=${#COMP_LINE}; _vorn; echo "${COMPREPLY[*]}"' _ "$completion")
[[ $got == tmerc ]] || fail "installed completion of +vorn=tmer: '$got'"

step "consumers against /usr"
cmake -S "$root/tests/cli/consumer" -B consumer >consumer.log 2>&1 && cmake --build consumer >>consumer.log 2>&1 ||
  { cat consumer.log >&2; fail "find_package(vorn4) consumer"; }
[[ $(consumer/utm_point) == "500000.000 5316300.224" ]] || fail "find_package consumer: $(consumer/utm_point 2>&1)"
[[ $(consumer/version_check) == "$(/usr/bin/vorn --version | sed -n '1s/^vorn //p')" ]] ||
  fail "version macros: $(consumer/version_check 2>&1)"
# shellcheck disable=SC2046
cc -o pc_point "$root/tests/cli/consumer/main.c" $(pkg-config --cflags --libs vorn4) || fail "pkg-config consumer build"
[[ $(./pc_point) == "500000.000 5316300.224" ]] || fail "pkg-config consumer: $(./pc_point 2>&1)"
echo "   find_package and pkg-config consumers print 500000.000 5316300.224"

if [[ " ${installed[*]} " == *" libvorn4-java "* ]] && command -v java >/dev/null; then
  step "Java class from /usr/share/java"
  cat >Check.java <<'EOF'
public class Check {
    public static void main(String[] args) {
        com.nelmo.geometry.NativeVorn4 v = new com.nelmo.geometry.NativeVorn4();
        v.InitializeVorn4(new String[] {"+vorn=utm", "+zone=32", "+ellps=WGS84"});
        v.ProjectLatLongToNorthEast(Math.toRadians(48), Math.toRadians(9));
        System.out.printf("%.3f %.3f%n", v.easting, v.northing);
        v.ClearVorn4();
    }
}
EOF
  got=$(java -cp /usr/share/java/vorn4.jar Check.java 2>&1) || fail "Java class: $got"
  [[ $got == "500000.000 5316300.224" ]] || fail "Java class: $got"
  echo "   NativeVorn4 loads libvorn4 from the JNI directory: $got"
fi

remove
trap - EXIT
for p in "${packages[@]}"; do
  if dpkg-query -W "$p" >/dev/null 2>&1; then fail "$p still known to dpkg: $(dpkg-query -W -f='${Status}' "$p")"; fi
done
[[ ! -e /usr/bin/vorn ]] || fail "/usr/bin/vorn left behind"
echo "== packages built, installed, used and removed"
