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
