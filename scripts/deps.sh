#!/usr/bin/env bash
# Installs the Debian packages a job needs, when they are missing. Idempotent.
#   scripts/deps.sh --main   the main job (scripts/run.sh): compiler, CMake, shapelib, the manual
#                            pages' scdoc and the bulk path's SLEEF
#   scripts/deps.sh          the tests (scripts/test.sh): the main job's packages, GoogleTest,
#                            Benchmark, the JDK of the Java bridge's tests, the Python package and
#                            its Dask helpers, and a German locale for number reading
#   scripts/deps.sh --ci     also the 32-bit toolchain, clang for the fuzz targets, xmllint and
#                            headless chromium for the gallery's browser test, and Debian's
#                            packaging, API reference and ABI tools (scripts/package.sh)
#   scripts/deps.sh --help   this text
# Each set is one list below; a package a job needs goes into the list of the first set that needs it.
set -euo pipefail

main_packages=(cmake make g++ pkg-config libshp-dev scdoc libsleef-dev)
test_packages=(libgtest-dev libgmock-dev googletest libbenchmark-dev openjdk-17-jdk-headless locales python3
               python3-dev pybind11-dev python3-numpy python3-pytest python3-dask python3-distributed python3-pandas)
ci_packages=(gcc-multilib g++-multilib clang clang-format libclang-rt-14-dev libshp-dev:i386
             openjdk-17-jre-headless:i386 libxml2-utils chromium-headless-shell
             dpkg-dev fakeroot lintian man-db bash-completion doxygen abigail-tools)

set_name=test
case "${1:-}" in
  --main) set_name=main ;;
  --ci) set_name=ci ;;
  "" | --test) set_name=test ;;
  -h | --help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "deps.sh: unknown argument '$1' (see scripts/deps.sh --help)" >&2; exit 2 ;;
esac
packages=("${main_packages[@]}")
[[ $set_name != main ]] && packages+=("${test_packages[@]}")
[[ $set_name == ci ]] && packages+=("${ci_packages[@]}")
ci=0
[[ $set_name == ci ]] && ci=1

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Tests check number reading under a locale whose decimal point is a comma.
# grep reads the whole list: with -q it could exit early and, under pipefail, a long list's
# SIGPIPE would count as a missing locale.
need_locale=0
if [[ $set_name != main ]] && ! locale -a 2>/dev/null | grep -i '^de_DE\.utf-\?8$' >/dev/null; then
  need_locale=1
fi

if [[ ${#missing[@]} -eq 0 && $need_locale -eq 0 ]]; then
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  sudo=""
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo="sudo"
  else
    echo "Missing packages or locale. Run as root:" >&2
    [[ $ci -eq 1 ]] && echo "  dpkg --add-architecture i386" >&2
    [[ ${#missing[@]} -gt 0 ]] && echo "  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}" >&2
    [[ $need_locale -eq 1 ]] && echo "  sed -i 's/^# *de_DE.UTF-8/de_DE.UTF-8/' /etc/locale.gen && locale-gen" >&2
    exit 1
  fi
else
  sudo=""
fi

if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  # The 32-bit build links the i386 shapelib.
  if [[ $ci -eq 1 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
if [[ $need_locale -eq 1 ]]; then
  if grep -q '^# *de_DE.UTF-8' /etc/locale.gen 2>/dev/null; then
    $sudo sed -i 's/^# *de_DE.UTF-8/de_DE.UTF-8/' /etc/locale.gen
  elif ! grep -q '^de_DE.UTF-8' /etc/locale.gen 2>/dev/null; then
    echo "de_DE.UTF-8 UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen >/dev/null
fi
