# Cross-building libvorn4 for an Android application with the NDK (docs/android.md):
#   cmake -S . -B build-android -DCMAKE_TOOLCHAIN_FILE=cmake/android/toolchain.cmake \
#         -DANDROID_NDK=/path/to/ndk -DVORN_ANDROID_SHAPELIB=/path/to/shapelib-prefix \
#         -DVORN_TESTS=OFF -DVORN_BENCH=OFF -DVORN_JNI=OFF
# The NDK's own toolchain file does the work; this one names the NDK (ANDROID_NDK, or the
# environment's ANDROID_NDK_HOME or ANDROID_NDK_ROOT), the application's ABI and platform, and
# where the cross-built shapelib is.
foreach(_vorn_var ANDROID_NDK VORN_ANDROID_SHAPELIB)
  if(NOT ${_vorn_var} AND DEFINED ENV{_VORN_ANDROID_${_vorn_var}})
    set(${_vorn_var} $ENV{_VORN_ANDROID_${_vorn_var}})
  endif()
endforeach()
if(NOT ANDROID_NDK)
  foreach(_vorn_env ANDROID_NDK_HOME ANDROID_NDK_ROOT)
    if(DEFINED ENV{${_vorn_env}})
      set(ANDROID_NDK $ENV{${_vorn_env}})
      break()
    endif()
  endforeach()
endif()
if(NOT ANDROID_NDK OR NOT EXISTS "${ANDROID_NDK}/build/cmake/android.toolchain.cmake")
  message(FATAL_ERROR "Android NDK not found: pass -DANDROID_NDK=DIR (or set ANDROID_NDK_HOME) naming an NDK "
                      "with build/cmake/android.toolchain.cmake")
endif()
# try_compile projects read this file again without the cache: hand them the two values.
set(ENV{_VORN_ANDROID_ANDROID_NDK} "${ANDROID_NDK}")
if(VORN_ANDROID_SHAPELIB)
  set(ENV{_VORN_ANDROID_VORN_ANDROID_SHAPELIB} "${VORN_ANDROID_SHAPELIB}")
endif()

# The application's ABI is 32-bit x86; API level 21 is the oldest the NDK supports for it. The C++
# runtime is linked statically so that the application ships one library per ABI.
if(NOT ANDROID_ABI)
  set(ANDROID_ABI x86)
endif()
if(NOT ANDROID_PLATFORM)
  set(ANDROID_PLATFORM android-21)
endif()
if(NOT ANDROID_STL)
  set(ANDROID_STL c++_static)
endif()
include("${ANDROID_NDK}/build/cmake/android.toolchain.cmake")

# Double arithmetic in SSE registers on x86, as the library is built and tested (-mfpmath=sse).
if(ANDROID_ABI STREQUAL "x86")
  string(APPEND CMAKE_C_FLAGS_INIT " -msse2 -mfpmath=sse")
  string(APPEND CMAKE_CXX_FLAGS_INIT " -msse2 -mfpmath=sse")
endif()
# shapelib cross-built for the same ABI (its include/shapefil.h and lib/libshp.a or libshp.so).
if(VORN_ANDROID_SHAPELIB)
  list(APPEND CMAKE_FIND_ROOT_PATH "${VORN_ANDROID_SHAPELIB}")
endif()
