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
  DESTINATION ${VORN_CMAKE_PACKAGE_DIR} COMPONENT development)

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
install(FILES ${PROJECT_BINARY_DIR}/packaging/vorn4.pc DESTINATION ${VORN_PKGCONFIG_DIR} COMPONENT development)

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
install(FILES ${VORN_GENERATED_INCLUDE_DIR}/vorn4/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vorn4 COMPONENT development)

# Manual pages: one scdoc source per page in docs/man (vorn.1 and vorn-COMMAND.1), written to
# man/ of the build tree compressed as Debian ships them, and installed with the tool.
file(GLOB VORN_MAN_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.scd)
find_program(VORN_SCDOC scdoc)
find_program(VORN_GZIP gzip)
if(VORN_SCDOC AND VORN_GZIP)
  set(_vorn_man_pages "")
  foreach(src IN LISTS VORN_MAN_SOURCES)
    get_filename_component(page ${src} NAME_WLE)
    string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${page})
    set(out ${PROJECT_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND sh -c "'${VORN_SCDOC}' < '${src}' | '${VORN_GZIP}' -9n > '${out}'"
      DEPENDS ${src} VERBATIM)
    list(APPEND _vorn_man_pages ${out})
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT tool)
  endforeach()
  add_custom_target(man ALL DEPENDS ${_vorn_man_pages})
  add_dependencies(installable man)
else()
  message(STATUS "manual pages: not built (scdoc or gzip not found; scripts/deps.sh installs scdoc)")
endif()

# Bash completion of the tool, where bash-completion looks for it by the command's name.
install(FILES ${PROJECT_SOURCE_DIR}/apps/vorn/completion.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vorn COMPONENT tool)

if(VORN_TESTS)
  # Every command has a page, and a page lists exactly the options its command's help lists (the
  # tool's help test checks that the command accepts each of those).
  add_test(NAME man_pages_match_commands
    COMMAND ${VORN_BASH} ${PROJECT_SOURCE_DIR}/tests/packaging/man_pages.sh
            $<TARGET_FILE:vorn> ${PROJECT_SOURCE_DIR}/docs/man)
  # Completion of commands, options, projection ids and EPSG codes in a real bash.
  add_test(NAME bash_completion
    COMMAND ${VORN_BASH} ${PROJECT_SOURCE_DIR}/tests/packaging/completion.sh
            $<TARGET_FILE:vorn> ${PROJECT_SOURCE_DIR}/apps/vorn/completion.bash ${PROJECT_SOURCE_DIR})
  # The Android toolchain path, configured (not built) with a stand-in NDK.
  add_test(NAME android_toolchain_configure
    COMMAND ${VORN_BASH} ${PROJECT_SOURCE_DIR}/tests/packaging/android_configure.sh
            ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/android-configure)
endif()

# Debian packages through CPack (cpack -G DEB in a build configured for /usr; scripts/package.sh
# does it with Debian's build flags): one package per install component, dependencies of the
# binaries found by dpkg-shlibdeps, a shlibs file for the library, copyright and changelog.
set(CPACK_PACKAGE_NAME libvorn4)
set(CPACK_PACKAGE_VENDOR "The libvorn4 authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "libvorn4 maintainers <maintainers@vorn4.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://vorn4.example.org/")
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_STRIP_FILES ON)
set(_vorn_deb_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")

set(CPACK_COMPONENTS_ALL runtime development tool)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libvorn4)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The dynamic linker's cache is refreshed by dpkg's ldconfig trigger, not by maintainer scripts.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/libvorn4/triggers)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION [=[cartographic projections, datum transformations and geodesics
libvorn4 converts points between geographic and projected coordinates with
143 projections, transforms them between coordinate systems (Helmert
shifts, NTv1, NTv2, ctable and GTX grids, grid catalogs) and solves
geodesic problems on the ellipsoid, through a C interface.
.
This package holds the shared library and its data files (the defaults
file, the land outline, examples).]=])
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libvorn4-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libvorn4 (= ${_vorn_deb_version})")
if(VORN_HOSTBRIDGE)
  # The shapefile reader's header includes shapelib's.
  string(APPEND CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS ", libshp-dev")
endif()
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION [=[cartographic projections and geodesics (development files)
libvorn4 converts points between geographic and projected coordinates,
transforms them between coordinate systems and solves geodesic problems.
.
This package holds the C headers (with the version macros of
vorn4/version.h), the link name of the library, the CMake package
(find_package(vorn4), target vorn4::vorn4) and the pkg-config file vorn4.]=])
set(CPACK_DEBIAN_TOOL_PACKAGE_NAME vorn4-bin)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION science)
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "libvorn4 (= ${_vorn_deb_version})")
set(CPACK_COMPONENT_TOOL_DESCRIPTION [=[cartographic projections and geodesics (command-line tool)
The vorn tool converts points with a coordinate-system definition,
transforms them between coordinate systems, solves geodesic problems,
computes polygon areas, scale factors and series approximations, describes
grid shift files and draws maps as SVG pictures.
.
This package holds the tool, its manual pages and its bash completion.]=])
if(TARGET vorn4_jar)
  list(APPEND CPACK_COMPONENTS_ALL java)
  set(CPACK_DEBIAN_JAVA_PACKAGE_NAME libvorn4-java)
  set(CPACK_DEBIAN_JAVA_PACKAGE_SECTION java)
  # The class's native methods are in the shared library: System.loadLibrary("vorn4") finds it
  # through the JVM's JNI directory, where a link names it without the development package's link.
  set(CPACK_DEBIAN_JAVA_PACKAGE_DEPENDS "libvorn4 (= ${_vorn_deb_version})")
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging/jni)
  file(CREATE_LINK ../libvorn4.so.${PROJECT_VERSION_MAJOR} ${PROJECT_BINARY_DIR}/packaging/jni/libvorn4.so SYMBOLIC)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/jni/libvorn4.so DESTINATION ${CMAKE_INSTALL_LIBDIR}/jni COMPONENT java)
  set(CPACK_COMPONENT_JAVA_DESCRIPTION [=[cartographic projections for Java (host bridge class)
The jar holds com.nelmo.geometry.NativeVorn4, whose native methods in
libvorn4 build coordinate systems from definition tokens, project latitude
and longitude to northing and easting, and select the zone of a position
from a zone shapefile.]=])
endif()

# Each package's documentation directory holds the copyright file and the compressed changelog.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging/debian)
execute_process(COMMAND ${VORN_GZIP} -9nc ${PROJECT_SOURCE_DIR}/cmake/debian/changelog
                OUTPUT_FILE ${PROJECT_BINARY_DIR}/packaging/debian/changelog.Debian.gz)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
foreach(_vorn_component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${_vorn_component} _vorn_upper)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${PROJECT_BINARY_DIR}/packaging/debian/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${_vorn_upper}_PACKAGE_NAME}
          COMPONENT ${_vorn_component} EXCLUDE_FROM_ALL)
endforeach()
include(CPack)

# The API reference of the public headers (Doxygen): `cmake --build build --target docs` writes
# docs/api/html/index.html in the build tree. Every public function, type, macro and field must be
# documented: an undocumented one is a warning, and warnings fail the build under VORN_WERROR and
# the ctest api_reference.
find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
  set(DOXYGEN_PROJECT_NAME libvorn4)
  set(DOXYGEN_PROJECT_NUMBER ${PROJECT_VERSION})
  set(DOXYGEN_PROJECT_BRIEF "Cartographic projections, datum transformations and geodesics: the C API")
  set(DOXYGEN_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/docs/api)
  set(DOXYGEN_OPTIMIZE_OUTPUT_FOR_C YES)
  set(DOXYGEN_EXTRACT_ALL NO)
  set(DOXYGEN_EXTRACT_STATIC NO)
  set(DOXYGEN_WARN_IF_UNDOCUMENTED YES)
  set(DOXYGEN_WARN_IF_DOC_ERROR YES)
  set(DOXYGEN_WARN_NO_PARAMDOC NO)
  set(DOXYGEN_QUIET YES)
  set(DOXYGEN_GENERATE_LATEX NO)
  set(DOXYGEN_GENERATE_TREEVIEW YES)
  set(DOXYGEN_FULL_PATH_NAMES NO)
  set(DOXYGEN_USE_MDFILE_AS_MAINPAGE ${PROJECT_SOURCE_DIR}/docs/api.md)
  set(DOXYGEN_ENABLE_PREPROCESSING YES)
  set(DOXYGEN_MACRO_EXPANSION YES)
  set(DOXYGEN_EXPAND_ONLY_PREDEF YES)
  # The export mark is no part of a signature; the error enum is written out from its rows.
  set(DOXYGEN_PREDEFINED "VORN_API=")
  set(DOXYGEN_EXPAND_AS_DEFINED VORN_ERROR_LIST VORN_ERR_ENUM_ROW_)
  set(DOXYGEN_SORT_MEMBER_DOCS NO)
  set(DOXYGEN_TYPEDEF_HIDES_STRUCT YES)
  # The rows of VORN_ERROR_LIST are the table of error codes: show all of them.
  set(DOXYGEN_MAX_INITIALIZER_LINES 80)
  if(VORN_WERROR)
    set(DOXYGEN_WARN_AS_ERROR FAIL_ON_WARNINGS)
  endif()
  set(VORN_API_HEADERS ${PROJECT_SOURCE_DIR}/include/vorn4 ${VORN_GENERATED_INCLUDE_DIR}/vorn4/version.h)
  if(VORN_HOSTBRIDGE)
    list(APPEND VORN_API_HEADERS ${PROJECT_SOURCE_DIR}/libshape/source/ShpImporter.h)
  endif()
  doxygen_add_docs(docs ${VORN_API_HEADERS} ${PROJECT_SOURCE_DIR}/docs/api.md
                   COMMENT "API reference in ${PROJECT_BINARY_DIR}/docs/api/html")
  if(VORN_TESTS AND NOT CMAKE_CROSSCOMPILING)
    # The reference builds without a warning: run on the same configuration with warnings fatal.
    file(READ ${PROJECT_BINARY_DIR}/Doxyfile.docs _vorn_doxyfile)
    string(REGEX REPLACE "\nWARN_AS_ERROR[^\n]*" "" _vorn_doxyfile "${_vorn_doxyfile}")
    string(REGEX REPLACE "\nOUTPUT_DIRECTORY[^\n]*" "" _vorn_doxyfile "${_vorn_doxyfile}")
    file(WRITE ${PROJECT_BINARY_DIR}/Doxyfile.check
         "${_vorn_doxyfile}\nWARN_AS_ERROR = FAIL_ON_WARNINGS\nOUTPUT_DIRECTORY = ${PROJECT_BINARY_DIR}/docs/api-check\nGENERATE_HTML = NO\nGENERATE_XML = YES\n")
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/docs/api-check)
    add_test(NAME api_reference COMMAND ${DOXYGEN_EXECUTABLE} ${PROJECT_BINARY_DIR}/Doxyfile.check
             WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
  endif()
else()
  message(STATUS "API reference: not built (doxygen not found; scripts/deps.sh --ci installs it)")
endif()

# The ABI of libvorn4.so against the committed baseline of this architecture (abi/, written by
# abidw): added functions pass, a removed function or a changed signature or public type fails.
# The baseline changes only deliberately: `cmake --build build --target abi-baseline` rewrites it,
# and its commit says why. Compared in the optimised builds with debug information, where the
# library has all its exports (host bridge and JNI methods included).
find_program(VORN_ABIDW abidw)
find_program(VORN_ABIDIFF abidiff)
set(VORN_ABI_BASELINE ${PROJECT_SOURCE_DIR}/abi/libvorn4-${CMAKE_LIBRARY_ARCHITECTURE}.abi)
if(VORN_ABIDW AND VORN_ABIDIFF AND CMAKE_LIBRARY_ARCHITECTURE)
  add_custom_target(abi-baseline
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/abi_check.sh $<TARGET_FILE:vorn4> ${VORN_ABI_BASELINE} --update
    DEPENDS vorn4 VERBATIM)
  set(_vorn_abi_skip "")
  if(NOT CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    set(_vorn_abi_skip "the build type is not RelWithDebInfo")
  elseif(VORN_SANITIZE OR VORN_TSAN OR VORN_FUZZ)
    set(_vorn_abi_skip "an instrumented build")
  elseif(NOT VORN_HOSTBRIDGE OR NOT (JAVA_INCLUDE_PATH AND JAVA_INCLUDE_PATH2))
    set(_vorn_abi_skip "the library lacks the host bridge or its JNI methods")
  elseif(NOT EXISTS ${VORN_ABI_BASELINE})
    set(_vorn_abi_skip "no baseline ${VORN_ABI_BASELINE}")
  endif()
  if(VORN_TESTS AND _vorn_abi_skip STREQUAL "")
    add_test(NAME abi_compatible
      COMMAND ${VORN_BASH} ${PROJECT_SOURCE_DIR}/scripts/abi_check.sh $<TARGET_FILE:vorn4> ${VORN_ABI_BASELINE})
  elseif(NOT _vorn_abi_skip STREQUAL "")
    message(STATUS "ABI check: not run (${_vorn_abi_skip})")
  endif()
endif()
