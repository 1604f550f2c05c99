# The vorn command-line tool: built on the public headers and the shared library only.

# Everything but main() is one object library, so that tests can link the tool's pieces too; a
# larger command is a folder of its own (draw/).
file(GLOB VORN_CLI_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/apps/vorn/*.cpp ${PROJECT_SOURCE_DIR}/apps/vorn/draw/*.cpp)
list(FILTER VORN_CLI_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(vorn_cli OBJECT ${VORN_CLI_SOURCES})
target_link_libraries(vorn_cli PUBLIC vorn4)
add_executable(vorn ${PROJECT_SOURCE_DIR}/apps/vorn/main.cpp)
target_link_libraries(vorn PRIVATE vorn_cli vorn4)
set_target_properties(vorn PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
# The one private header the tool may use: the header-only nearest-name measure, so that its
# "did you mean" hints for commands and options match the library's for names in definitions.
target_include_directories(vorn_cli PRIVATE ${PROJECT_SOURCE_DIR}/src/core)
target_include_directories(vorn PRIVATE ${PROJECT_SOURCE_DIR}/src/core)

# Where the tool finds vorn_def.dat and init files: relative to its own location once installed
# (so a moved or --prefix install still works), the configured data directory, and from the build
# tree the source tree's data/.
file(RELATIVE_PATH _vorn_data_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/vorn4)
file(RELATIVE_PATH _vorn_lib_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
target_compile_definitions(vorn_cli PRIVATE
  VORN_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/vorn4"
  VORN_DATA_FROM_BIN="${_vorn_data_from_bin}"
  VORN_BUILD_BIN_DIR="${PROJECT_BINARY_DIR}"
  VORN_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
set_target_properties(vorn PROPERTIES INSTALL_RPATH "$ORIGIN/${_vorn_lib_from_bin}")
install(TARGETS vorn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)

# What `cmake --install` puts in place: the main job (scripts/run.sh) builds this target, so that an
# install right after it is complete. The jar's target is made by a later part, when Java is built.
add_custom_target(installable)
add_dependencies(installable vorn4 vorn)
function(_vorn_installable_late_targets)
  if(TARGET vorn4_jar)
    add_dependencies(installable vorn4_jar)
  endif()
endfunction()
cmake_language(DEFER CALL _vorn_installable_late_targets)

# The tool on fixture inputs: each case of tests/cli/cases.sh is one ctest test.
if(VORN_TESTS)
  find_program(VORN_BASH bash REQUIRED)
  # A case is a function case_NAME in the script; editing the script reconfigures, so a new case
  # is one new function.
  set(_vorn_cli_script ${PROJECT_SOURCE_DIR}/tests/cli/cases.sh)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_vorn_cli_script})
  file(STRINGS ${_vorn_cli_script} _vorn_cli_defs REGEX "^case_[a-z0-9_]+\\(\\)")
  set(VORN_CLI_CASES)
  foreach(def IN LISTS _vorn_cli_defs)
    string(REGEX REPLACE "^case_([a-z0-9_]+)\\(\\).*" "\\1" case "${def}")
    list(APPEND VORN_CLI_CASES ${case})
  endforeach()
  if(NOT VORN_CLI_CASES)
    message(FATAL_ERROR "no case_NAME() functions in ${_vorn_cli_script}")
  endif()
  # The consumer program of the install test is built like the library (word size, sanitizers).
  string(STRIP "${CMAKE_C_FLAGS}" _vorn_consumer_flags)
  if(VORN_SANITIZE)
    string(APPEND _vorn_consumer_flags " -fsanitize=address,undefined")
  endif()
  foreach(case IN LISTS VORN_CLI_CASES)
    add_test(NAME cli_${case}
      COMMAND ${VORN_BASH} ${_vorn_cli_script} ${case}
              $<TARGET_FILE:vorn> ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/cli-tests/${case})
    set_tests_properties(cli_${case} PROPERTIES
      ENVIRONMENT "VORN_CMAKE=${CMAKE_COMMAND};VORN_CC=${CMAKE_C_COMPILER};VORN_CONSUMER_FLAGS=${_vorn_consumer_flags}")
  endforeach()
  # Installs the project into a scratch prefix and builds a small C program against it.
  set_tests_properties(cli_install_consumer PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
  # Builds a fresh copy of the tree with the main job, then installs it.
  set_tests_properties(cli_readme_steps_install PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE)

  # The tool's pieces under GoogleTest, once the test set-up has found it.
  function(_vorn_cli_unit_tests)
    add_executable(tool_test ${PROJECT_SOURCE_DIR}/tests/cli/tool_test.cpp)
    target_include_directories(tool_test PRIVATE ${PROJECT_SOURCE_DIR}/apps/vorn)
    target_link_libraries(tool_test PRIVATE vorn_cli vorn4 GTest::gtest_main)
    gtest_discover_tests(tool_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  endfunction()
  cmake_language(DEFER CALL _vorn_cli_unit_tests)
endif()
