# Packaging for users: a CMake package (find_package(vorn4), target vorn4::vorn4) next to the
# exported targets, its version file, and a pkg-config file. All are relocatable: they find the
# prefix from their own installed location, so `cmake --install --prefix DIR` works.

include(CMakePackageConfigHelpers)

set(VORN_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vorn4)
set(VORN_PACKAGE_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR})
set(VORN_PACKAGE_DATA_DIR ${VORN_DATA_INSTALL_DIR})

file(WRITE ${PROJECT_BINARY_DIR}/packaging/vorn4Config.cmake.in [=[
# CMake package of libvorn4: find_package(vorn4) gives the imported target vorn4::vorn4.
@PACKAGE_INIT@

include("${CMAKE_CURRENT_LIST_DIR}/vorn4Targets.cmake")

# Installed headers and resource files (vorn_def.dat, init files, examples).
set_and_check(vorn4_INCLUDE_DIR "@PACKAGE_VORN_PACKAGE_INCLUDE_DIR@")
set(vorn4_DATA_DIR "@PACKAGE_VORN_PACKAGE_DATA_DIR@")
set(vorn4_LIBRARIES vorn4::vorn4)

check_required_components(vorn4)
]=])

configure_package_config_file(
  ${PROJECT_BINARY_DIR}/packaging/vorn4Config.cmake.in
  ${PROJECT_BINARY_DIR}/packaging/vorn4Config.cmake
  INSTALL_DESTINATION ${VORN_CMAKE_PACKAGE_DIR}
  PATH_VARS VORN_PACKAGE_INCLUDE_DIR VORN_PACKAGE_DATA_DIR)
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/packaging/vorn4ConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/packaging/vorn4Config.cmake
  ${PROJECT_BINARY_DIR}/packaging/vorn4ConfigVersion.cmake
  DESTINATION ${VORN_CMAKE_PACKAGE_DIR})

# pkg-config: the prefix is found from the .pc file's own directory.
set(VORN_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${VORN_PKGCONFIG_DIR}")
  set(_vorn_pc_abs "${VORN_PKGCONFIG_DIR}")
else()
  set(_vorn_pc_abs "${CMAKE_INSTALL_PREFIX}/${VORN_PKGCONFIG_DIR}")
endif()
file(RELATIVE_PATH _vorn_pc_to_prefix "${_vorn_pc_abs}" "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "/$" "" _vorn_pc_to_prefix "${_vorn_pc_to_prefix}")
foreach(_dir LIBDIR INCLUDEDIR DATADIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_dir}}")
    set(_vorn_pc_${_dir} "${CMAKE_INSTALL_${_dir}}")
  else()
    set(_vorn_pc_${_dir} "\${prefix}/${CMAKE_INSTALL_${_dir}}")
  endif()
endforeach()
set(_vorn_pc_private "-lm -lpthread")
if(VORN_HOSTBRIDGE)
  set(_vorn_pc_private "-lshp ${_vorn_pc_private}")
endif()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/packaging/vorn4.pc CONTENT [=[
prefix=${pcfiledir}/@_vorn_pc_to_prefix@
exec_prefix=${prefix}
libdir=@_vorn_pc_LIBDIR@
includedir=@_vorn_pc_INCLUDEDIR@
datadir=@_vorn_pc_DATADIR@/vorn4

Name: vorn4
Description: Cartographic projections, datum transformations and geodesics (C API)
Version: @PROJECT_VERSION@
Libs: -L${libdir} -lvorn4
Libs.private: @_vorn_pc_private@
Cflags: -I${includedir}
]=] @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/vorn4.pc DESTINATION ${VORN_PKGCONFIG_DIR})

# Version macros for C callers, from the project's version: vorn4/version.h in the build tree's
# include directory (found through the targets' include paths) and installed beside the headers.
set(VORN_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
file(CONFIGURE OUTPUT ${VORN_GENERATED_INCLUDE_DIR}/vorn4/version.h CONTENT [=[
/* libvorn4 version macros, written by the build from the project's version. */
#ifndef VORN4_VERSION_H
#define VORN4_VERSION_H

/** @file vorn4/version.h
 * @brief Version of the libvorn4 headers at compile time.
 *
 * These macros describe the headers a program was compiled with; vorn_get_version() gives the
 * version of the library loaded at run time. A release with the same major version keeps the ABI. */

/** Major version: changes when the ABI changes incompatibly (it is the library's SONAME number). */
#define VORN4_VERSION_MAJOR @PROJECT_VERSION_MAJOR@
/** Minor version: changes when functions or options are added. */
#define VORN4_VERSION_MINOR @PROJECT_VERSION_MINOR@
/** Patch version: changes for fixes only. */
#define VORN4_VERSION_PATCH @PROJECT_VERSION_PATCH@
/** The version as text, "MAJOR.MINOR.PATCH". */
#define VORN4_VERSION_STRING "@PROJECT_VERSION@"
/** The version as one number, MAJOR * 1000000 + MINOR * 1000 + PATCH, for comparisons. */
#define VORN4_VERSION_NUMBER (VORN4_VERSION_MAJOR * 1000000L + VORN4_VERSION_MINOR * 1000L + VORN4_VERSION_PATCH)
/** True (1) when the headers are of version major.minor.patch or later, for use in `#if`. */
#define VORN4_VERSION_AT_LEAST(major, minor, patch) \
    (VORN4_VERSION_NUMBER >= (major) * 1000000L + (minor) * 1000L + (patch))

#endif
]=] @ONLY)
foreach(_vorn_target vorn4_obj vorn4 vorn4_static)
  target_include_directories(${_vorn_target} PUBLIC $<BUILD_INTERFACE:${VORN_GENERATED_INCLUDE_DIR}>)
endforeach()
install(FILES ${VORN_GENERATED_INCLUDE_DIR}/vorn4/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vorn4)
