# The Python package vorn4: an extension module over the shared library (pybind11 headers), the
# package's Python files, its install into site-packages and its pytest suites.
# On when an interpreter with numpy, its headers and pybind11 are found for this word size;
# otherwise it switches itself off with the reason.
option(VORN_PYTHON "Build the Python package vorn4 (needs Python headers, numpy and pybind11)" ON)

function(_vorn_python_off reason)
  message(STATUS "Python package: not built (${reason})")
  set(VORN_PYTHON_BUILT OFF PARENT_SCOPE)
endfunction()

set(VORN_PYTHON_BUILT ON)
if(NOT VORN_PYTHON)
  _vorn_python_off("VORN_PYTHON is OFF")
elseif(VORN_FUZZ)
  _vorn_python_off("a libFuzzer build's runtime cannot be loaded into the interpreter")
elseif(VORN_TSAN)
  _vorn_python_off("the interpreter is not instrumented for ThreadSanitizer")
endif()
if(NOT VORN_PYTHON_BUILT)
  return()
endif()

# The first python3 on the path may lack numpy (a pyenv or venv one); Debian's own has it. The
# user's Python3_EXECUTABLE wins.
function(_vorn_python_has_numpy exe out)
  execute_process(COMMAND ${exe} -c "import numpy" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()
if(NOT Python3_EXECUTABLE)
  find_program(_vorn_first_python3 NAMES python3 NO_CACHE)
  set(_vorn_pick "")
  if(_vorn_first_python3)
    _vorn_python_has_numpy(${_vorn_first_python3} _ok)
    if(_ok)
      set(_vorn_pick ${_vorn_first_python3})
    endif()
  endif()
  if(NOT _vorn_pick AND EXISTS /usr/bin/python3)
    _vorn_python_has_numpy(/usr/bin/python3 _ok)
    if(_ok)
      set(_vorn_pick /usr/bin/python3)
    endif()
  endif()
  if(_vorn_pick)
    set(Python3_EXECUTABLE ${_vorn_pick} CACHE FILEPATH "The Python interpreter of the package and the tests")
  endif()
endif()

find_package(Python3 COMPONENTS Interpreter Development.Module)
if(NOT Python3_Interpreter_FOUND OR NOT Python3_Development.Module_FOUND)
  _vorn_python_off("no Python interpreter with its headers (python3-dev)")
  return()
endif()
_vorn_python_has_numpy(${Python3_EXECUTABLE} _vorn_numpy)
if(NOT _vorn_numpy)
  _vorn_python_off("${Python3_EXECUTABLE} has no numpy (python3-numpy)")
  return()
endif()
# A 32-bit build (the application's ABI) next to a 64-bit interpreter: nothing to load it into.
execute_process(COMMAND ${Python3_EXECUTABLE} -c "import struct; print(struct.calcsize('P') * 8)"
  OUTPUT_VARIABLE _vorn_py_bits OUTPUT_STRIP_TRAILING_WHITESPACE)
math(EXPR _vorn_build_bits "${CMAKE_SIZEOF_VOID_P} * 8")
if(NOT _vorn_py_bits STREQUAL "${_vorn_build_bits}")
  _vorn_python_off("${Python3_EXECUTABLE} is a ${_vorn_py_bits}-bit interpreter, this build is ${_vorn_build_bits}-bit")
  return()
endif()
find_path(VORN_PYBIND11_INCLUDE_DIR pybind11/pybind11.h HINTS ${Python3_INCLUDE_DIRS})
if(NOT VORN_PYBIND11_INCLUDE_DIR)
  _vorn_python_off("pybind11 headers not found (pybind11-dev)")
  return()
endif()
message(STATUS "Python package: built for ${Python3_EXECUTABLE} (${Python3_VERSION})")

# In the build tree the package is build/python/vorn4: the sources linked in, the module and the
# data locations beside them; PYTHONPATH=build/python makes `import vorn4` work.
set(VORN_PY_BUILD_DIR ${PROJECT_BINARY_DIR}/python)
set(VORN_PY_PACKAGE ${VORN_PY_BUILD_DIR}/vorn4)
file(MAKE_DIRECTORY ${VORN_PY_PACKAGE})
file(GLOB _vorn_py_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/python/vorn4/*.py ${PROJECT_SOURCE_DIR}/python/vorn4/*.pyi
     ${PROJECT_SOURCE_DIR}/python/vorn4/py.typed)
foreach(f IN LISTS _vorn_py_files)
  get_filename_component(name ${f} NAME)
  file(CREATE_LINK ${f} ${VORN_PY_PACKAGE}/${name} SYMBOLIC)
endforeach()

Python3_add_library(vorn4_python MODULE WITH_SOABI ${PROJECT_SOURCE_DIR}/python/src/vorn4_module.cpp)
target_include_directories(vorn4_python PRIVATE ${VORN_PYBIND11_INCLUDE_DIR})
target_link_libraries(vorn4_python PRIVATE vorn4)
set_target_properties(vorn4_python PROPERTIES
  OUTPUT_NAME _vorn4
  LIBRARY_OUTPUT_DIRECTORY ${VORN_PY_PACKAGE}
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
if(TARGET installable)
  add_dependencies(installable vorn4_python)
endif()

set(VORN_PY_DATA_RELATIVE "")
set(VORN_PY_DATA_DIRS "${PROJECT_SOURCE_DIR}/data")
configure_file(${PROJECT_SOURCE_DIR}/python/vorn4/_data.py.in ${VORN_PY_PACKAGE}/_data.py @ONLY)

# Installed, the package goes where the interpreter imports from under the prefix given at install
# time: the interpreter's own site directory when that lies under it (/usr/local: dist-packages
# on Debian), otherwise the prefix's lib/pythonX.Y/site-packages.
execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(';'.join(p for p in sys.path if p.endswith(('-packages'))))"
  OUTPUT_VARIABLE _vorn_py_sys_path OUTPUT_STRIP_TRAILING_WHITESPACE)
set(_vorn_py_site "lib/python${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}/site-packages")
install(CODE "
  set(_vorn_py_dest \"${_vorn_py_site}\")
  foreach(_p ${_vorn_py_sys_path})
    if(_p MATCHES \"^\${CMAKE_INSTALL_PREFIX}/(lib/.*-packages)$\")
      set(_vorn_py_dest \"\${CMAKE_MATCH_1}\")
      break()
    endif()
  endforeach()
  set(VORN_PY_SITE \"\${_vorn_py_dest}\")
  message(STATUS \"Python package vorn4 into \${CMAKE_INSTALL_PREFIX}/\${VORN_PY_SITE}\")" COMPONENT python)
# The same relative depth below the prefix either way: lib/<python dir>/<site dir>/vorn4.
file(RELATIVE_PATH _vorn_py_lib_from_pkg ${CMAKE_INSTALL_PREFIX}/${_vorn_py_site}/vorn4 ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH _vorn_py_data_from_pkg ${CMAKE_INSTALL_PREFIX}/${_vorn_py_site}/vorn4 ${CMAKE_INSTALL_FULL_DATADIR}/vorn4)
set_target_properties(vorn4_python PROPERTIES INSTALL_RPATH "$ORIGIN/${_vorn_py_lib_from_pkg}")
set(VORN_PY_DATA_RELATIVE "${_vorn_py_data_from_pkg}")
set(VORN_PY_DATA_DIRS "${CMAKE_INSTALL_FULL_DATADIR}/vorn4")
configure_file(${PROJECT_SOURCE_DIR}/python/vorn4/_data.py.in ${VORN_PY_BUILD_DIR}/install/_data.py @ONLY)
install(TARGETS vorn4_python LIBRARY DESTINATION "\${VORN_PY_SITE}/vorn4" COMPONENT python)
file(GLOB _vorn_py_install_files ${PROJECT_SOURCE_DIR}/python/vorn4/*.py ${PROJECT_SOURCE_DIR}/python/vorn4/*.pyi
     ${PROJECT_SOURCE_DIR}/python/vorn4/py.typed)
install(FILES ${_vorn_py_install_files} ${VORN_PY_BUILD_DIR}/install/_data.py DESTINATION "\${VORN_PY_SITE}/vorn4"
  COMPONENT python)

# The C loops that python/bench/throughput.py measures the package against.
if(VORN_BENCH)
  add_library(vorn4_python_c_loop SHARED ${PROJECT_SOURCE_DIR}/python/bench/c_loop.c)
  target_link_libraries(vorn4_python_c_loop PRIVATE vorn4)
  set_target_properties(vorn4_python_c_loop PROPERTIES OUTPUT_NAME vorn_c_loop
    LIBRARY_OUTPUT_DIRECTORY ${VORN_PY_BUILD_DIR}/bench)
endif()

if(NOT VORN_TESTS)
  return()
endif()

# pytest from ctest with the package of the build tree. Under the sanitizers the interpreter
# needs their runtimes loaded first; leaks are the interpreter's own business there.
execute_process(COMMAND ${Python3_EXECUTABLE} -c "import pytest" RESULT_VARIABLE _vorn_no_pytest OUTPUT_QUIET ERROR_QUIET)
if(NOT _vorn_no_pytest EQUAL 0)
  message(STATUS "Python package: tests not registered (${Python3_EXECUTABLE} has no pytest, python3-pytest)")
  return()
endif()
set(_vorn_py_env "PYTHONPATH=${VORN_PY_BUILD_DIR}" "PYTHONDONTWRITEBYTECODE=1" "VORN_CMAKE=${CMAKE_COMMAND}"
    "VORN_BUILD_DIR=${PROJECT_BINARY_DIR}")
if(VORN_SANITIZE)
  set(_vorn_runtimes "")
  foreach(rt libasan.so libubsan.so)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${rt} OUTPUT_VARIABLE _p OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND _vorn_runtimes ${_p})
  endforeach()
  string(REPLACE ";" ":" _vorn_preload "${_vorn_runtimes}")
  list(APPEND _vorn_py_env "LD_PRELOAD=${_vorn_preload}"
       "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1" "UBSAN_OPTIONS=print_stacktrace=1")
endif()
set(_vorn_pytest ${Python3_EXECUTABLE} -m pytest -q -p no:cacheprovider --rootdir=${PROJECT_SOURCE_DIR}/python)
add_test(NAME python_package
  COMMAND ${_vorn_pytest} ${PROJECT_SOURCE_DIR}/python/tests --ignore=${PROJECT_SOURCE_DIR}/python/tests/test_dask_cluster.py)
set_tests_properties(python_package PROPERTIES ENVIRONMENT "${_vorn_py_env}" TIMEOUT 300)

# The cluster test starts worker processes over 10^7 points: not in the sanitizer build (every
# worker would need the runtimes preloaded, and minutes of instrumented work).
if(NOT VORN_SANITIZE)
  execute_process(COMMAND ${Python3_EXECUTABLE} -c "import dask.array, dask.dataframe, distributed"
    RESULT_VARIABLE _vorn_no_dask OUTPUT_QUIET ERROR_QUIET)
  if(_vorn_no_dask EQUAL 0)
    add_test(NAME python_dask_cluster COMMAND ${_vorn_pytest} ${PROJECT_SOURCE_DIR}/python/tests/test_dask_cluster.py)
    set_tests_properties(python_dask_cluster PROPERTIES ENVIRONMENT "${_vorn_py_env}" TIMEOUT 600 RUN_SERIAL TRUE)
  else()
    message(STATUS "Python package: the cluster test is not registered (no python3-dask, python3-distributed, python3-pandas)")
  endif()
endif()
