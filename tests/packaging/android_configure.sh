#!/usr/bin/env bash
# Configure-only run of the Android toolchain path with a stand-in NDK (no NDK on this machine):
#   android_configure.sh CMAKE SOURCE_DIR WORK_DIR
# The stand-in's toolchain file keeps the host compilers and roots every search in a sysroot
# holding only Android's jni.h and a shapelib prefix. Checks that cmake/android/toolchain.cmake
# hands the NDK's file the application's ABI, platform and C++ runtime, adds SSE arithmetic for
# x86, finds shapelib in the given prefix and builds the JNI methods against the sysroot's jni.h,
# and that without an NDK it stops with a message naming what to pass.
set -euo pipefail
cmake=$1
src=$2
work=$3
rm -rf "$work"
mkdir -p "$work/ndk/build/cmake" "$work/ndk/sysroot/usr/include" "$work/shapelib/include" "$work/shapelib/lib"
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

cat >ndk/build/cmake/android.toolchain.cmake <<'STUB'
# Stand-in for the NDK's toolchain file: what it was asked for, host compilers, a rooted search.
file(WRITE ${CMAKE_BINARY_DIR}/ndk-request.txt "${ANDROID_ABI} ${ANDROID_PLATFORM} ${ANDROID_STL}")
set(ANDROID TRUE)
get_filename_component(CMAKE_FIND_ROOT_PATH ${CMAKE_CURRENT_LIST_DIR}/../../sysroot ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
STUB
printf '/* Android jni.h stand-in */\n' >ndk/sysroot/usr/include/jni.h
printf '/* shapelib stand-in */\n' >shapelib/include/shapefil.h
printf '!<arch>\n' >shapelib/lib/libshp.a

common=(-DVORN_TESTS=OFF -DVORN_BENCH=OFF -DVORN_JNI=OFF -DVORN_PYTHON=OFF
        -DCMAKE_TOOLCHAIN_FILE="$src/cmake/android/toolchain.cmake")
env -u ANDROID_NDK_HOME -u ANDROID_NDK_ROOT "$cmake" -S "$src" -B no-ndk "${common[@]}" >no-ndk.log 2>&1 &&
  fail "configured without an NDK"
grep -q 'Android NDK not found: pass -DANDROID_NDK=DIR' no-ndk.log || fail "no NDK: $(tail -n 5 no-ndk.log)"

"$cmake" -S "$src" -B build "${common[@]}" -DANDROID_NDK="$work/ndk" -DVORN_ANDROID_SHAPELIB="$work/shapelib" \
  >configure.log 2>&1 || { tail -n 30 configure.log >&2; fail "configure with the stand-in NDK"; }
[[ $(cat build/ndk-request.txt) == "x86 android-21 c++_static" ]] || fail "NDK asked for: $(cat build/ndk-request.txt)"
grep -q "host bridge: JNI methods built against $work/ndk/sysroot/usr/include" configure.log ||
  fail "JNI methods not built against the sysroot's jni.h: $(grep 'host bridge' configure.log)"
grep -q "^VORN_SHAPELIB_LIBRARY:FILEPATH=$work/shapelib/lib/libshp.a$" build/CMakeCache.txt ||
  fail "shapelib: $(grep '^VORN_SHAPELIB' build/CMakeCache.txt)"
grep -q '^CMAKE_CXX_FLAGS:STRING=.*-msse2 -mfpmath=sse' build/CMakeCache.txt ||
  fail "x86 flags: $(grep '^CMAKE_CXX_FLAGS:' build/CMakeCache.txt)"
echo "Android toolchain path: configures with the stand-in NDK"
