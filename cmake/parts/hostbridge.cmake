# Host bridge: the shapefile reader over shapelib, the handle table, zone selection, the JNI methods,
# the Java class in a jar and the tests that run it in a real JVM.
# The core builds and tests without it (VORN_HOSTBRIDGE=OFF): no shapelib, no JDK.
if(NOT VORN_HOSTBRIDGE)
  message(STATUS "host bridge: not built (VORN_HOSTBRIDGE is OFF)")
  return()
endif()

find_path(VORN_SHAPELIB_INCLUDE_DIR shapefil.h)
find_library(VORN_SHAPELIB_LIBRARY NAMES shp)
if(NOT VORN_SHAPELIB_INCLUDE_DIR OR NOT VORN_SHAPELIB_LIBRARY)
  message(FATAL_ERROR "shapelib not found (shapefil.h and libshp): install libshp-dev, see scripts/deps.sh")
endif()

file(GLOB _vorn_hostbridge_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/hostbridge/*.cpp)
target_sources(vorn4_obj PRIVATE ${_vorn_hostbridge_sources} ${PROJECT_SOURCE_DIR}/libshape/source/ShpImporter.cpp)
target_include_directories(vorn4_obj PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/libshape/source> ${VORN_SHAPELIB_INCLUDE_DIR})
target_link_libraries(vorn4_obj PUBLIC ${VORN_SHAPELIB_LIBRARY})
target_link_libraries(vorn4 PRIVATE ${VORN_SHAPELIB_LIBRARY})
target_include_directories(vorn4_static PUBLIC ${PROJECT_SOURCE_DIR}/libshape/source ${VORN_SHAPELIB_INCLUDE_DIR})
target_link_libraries(vorn4_static PUBLIC ${VORN_SHAPELIB_LIBRARY})
install(FILES ${PROJECT_SOURCE_DIR}/libshape/source/ShpImporter.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vorn4
        COMPONENT development)

# The JNI methods need only jni.h; they are built whenever it is found, so the 32-bit library the
# application loads has them even where no JVM of that width can run the Java tests.
# Without JAVA_HOME the JDK is the one whose javac is on the path (Debian has no default-java link).
# Android's sysroot has its own self-contained jni.h and no JVM to find.
if(ANDROID)
  find_path(VORN_ANDROID_JNI_INCLUDE_DIR jni.h)
  if(VORN_ANDROID_JNI_INCLUDE_DIR)
    set(JAVA_INCLUDE_PATH ${VORN_ANDROID_JNI_INCLUDE_DIR})
    set(JAVA_INCLUDE_PATH2 ${VORN_ANDROID_JNI_INCLUDE_DIR})
  endif()
elseif(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(VORN_JAVAC_EXECUTABLE javac)
  if(VORN_JAVAC_EXECUTABLE)
    get_filename_component(_vorn_javac ${VORN_JAVAC_EXECUTABLE} REALPATH)
    get_filename_component(_vorn_jdk_bin ${_vorn_javac} DIRECTORY)
    get_filename_component(JAVA_HOME ${_vorn_jdk_bin} DIRECTORY)
  endif()
endif()
if(NOT ANDROID)
  find_package(JNI QUIET)
endif()
if(JAVA_INCLUDE_PATH AND JAVA_INCLUDE_PATH2)
  target_include_directories(vorn4_obj PRIVATE ${JAVA_INCLUDE_PATH} ${JAVA_INCLUDE_PATH2})
  target_compile_definitions(vorn4_obj PRIVATE VORN_HAVE_JNI=1)
  message(STATUS "host bridge: JNI methods built against ${JAVA_INCLUDE_PATH}")
  # The C++ suite drives the JNI methods through a scripted JNIEnv; its target exists only later.
  function(_vorn_hostbridge_test_jni)
    if(TARGET hostbridge_test)
      target_include_directories(hostbridge_test PRIVATE ${JAVA_INCLUDE_PATH} ${JAVA_INCLUDE_PATH2})
      target_compile_definitions(hostbridge_test PRIVATE VORN_HAVE_JNI=1)
    endif()
  endfunction()
  cmake_language(DEFER CALL _vorn_hostbridge_test_jni)
else()
  message(STATUS "host bridge: jni.h not found, the library is built without the JNI methods")
endif()

# The Java class, built into a jar, and the tests that load the built library into a real JVM.
set(_vorn_java_skip "")
if(NOT VORN_JNI)
  set(_vorn_java_skip "VORN_JNI is OFF")
elseif(NOT (JAVA_INCLUDE_PATH AND JAVA_INCLUDE_PATH2))
  set(_vorn_java_skip "no JDK headers (jni.h) found")
else()
  find_package(Java 17 COMPONENTS Development Runtime)
  if(NOT Java_FOUND)
    set(_vorn_java_skip "no JDK (javac, jar, java) found")
  endif()
endif()

if(_vorn_java_skip STREQUAL "")
  include(UseJava)
  add_jar(vorn4_jar SOURCES ${PROJECT_SOURCE_DIR}/java/com/nelmo/geometry/NativeVorn4.java OUTPUT_NAME vorn4)
  install_jar(vorn4_jar DESTINATION ${CMAKE_INSTALL_DATADIR}/java COMPONENT java)
endif()

if(VORN_TESTS)
  if(_vorn_java_skip STREQUAL "" AND VORN_FUZZ)
    set(_vorn_java_skip "a libFuzzer build's runtime cannot be loaded into the JVM")
  endif()
  # A build for another word size (the 32-bit application ABI) names a JVM of that width to load the
  # library. The JDK's own JVM of the other width cannot load it at all: the tests are skipped then.
  set(VORN_JAVA_RUNTIME "" CACHE FILEPATH "java executable that runs the JVM tests (default: the JDK's own)")
  if(_vorn_java_skip STREQUAL "")
    set(_vorn_java ${Java_JAVA_EXECUTABLE})
    if(VORN_JAVA_RUNTIME)
      set(_vorn_java ${VORN_JAVA_RUNTIME})
      message(STATUS "host bridge: Java tests run on ${VORN_JAVA_RUNTIME}")
    endif()
    execute_process(COMMAND ${_vorn_java} -XshowSettings:properties -version
                    OUTPUT_VARIABLE _vorn_java_props ERROR_VARIABLE _vorn_java_props)
    math(EXPR _vorn_bits "${CMAKE_SIZEOF_VOID_P} * 8")
    if(_vorn_java_props MATCHES "sun\\.arch\\.data\\.model = ([0-9]+)")
      set(_vorn_jvm_bits ${CMAKE_MATCH_1})
      if(NOT _vorn_jvm_bits EQUAL _vorn_bits)
        set(_vorn_width "${_vorn_java} is a ${_vorn_jvm_bits}-bit JVM, the library ${_vorn_bits}-bit")
        if(VORN_JAVA_RUNTIME)
          message(FATAL_ERROR "VORN_JAVA_RUNTIME: ${_vorn_width}")
        endif()
        set(_vorn_java_skip "${_vorn_width} (name a ${_vorn_bits}-bit java in VORN_JAVA_RUNTIME)")
      endif()
    endif()
  endif()
  if(_vorn_java_skip STREQUAL "")
    add_executable(vorn4_zone_fixtures ${PROJECT_SOURCE_DIR}/tests/java/write_zone_fixtures.cpp
                                       ${PROJECT_SOURCE_DIR}/tests/support/shapefile_writer.cpp)
    target_include_directories(vorn4_zone_fixtures PRIVATE ${PROJECT_SOURCE_DIR}/tests ${VORN_SHAPELIB_INCLUDE_DIR})
    target_link_libraries(vorn4_zone_fixtures PRIVATE ${VORN_SHAPELIB_LIBRARY})

    add_jar(vorn4_java_tests SOURCES ${PROJECT_SOURCE_DIR}/tests/java/NativeVorn4Test.java
            INCLUDE_JARS vorn4_jar OUTPUT_NAME vorn4-tests)
    add_jar(vorn4_java_variant_tests
            SOURCES ${PROJECT_SOURCE_DIR}/tests/java/variant/com/nelmo/geometry/NativeVorn4.java
                    ${PROJECT_SOURCE_DIR}/tests/java/variant/NoHandleFieldTest.java
            OUTPUT_NAME vorn4-variant-tests)
    get_target_property(_vorn_jar vorn4_jar JAR_FILE)
    get_target_property(_vorn_test_jar vorn4_java_tests JAR_FILE)
    get_target_property(_vorn_variant_jar vorn4_java_variant_tests JAR_FILE)

    # The JVM runs with its JNI checks on; any complaint about our calls fails the test.
    set(_vorn_jvm ${_vorn_java} -Xcheck:jni -Djava.library.path=$<TARGET_FILE_DIR:vorn4>)
    set(_vorn_java_env "VORN_LIB=${PROJECT_SOURCE_DIR}/data")
    if(VORN_SANITIZE)
      # The sanitizer runtime must come first in the process; the JVM's own signals and memory stay its own.
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                      OUTPUT_VARIABLE _vorn_asan OUTPUT_STRIP_TRAILING_WHITESPACE)
      list(APPEND _vorn_java_env "LD_PRELOAD=${_vorn_asan}"
           "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:abort_on_error=1")
    endif()
    add_test(NAME hostbridge_java
             COMMAND ${_vorn_jvm} -cp "${_vorn_jar}:${_vorn_test_jar}" NativeVorn4Test $<TARGET_FILE:vorn4_zone_fixtures>)
    add_test(NAME hostbridge_java_no_handle_field
             COMMAND ${_vorn_jvm} -cp "${_vorn_variant_jar}" NoHandleFieldTest)
    set_tests_properties(hostbridge_java hostbridge_java_no_handle_field PROPERTIES
      ENVIRONMENT "${_vorn_java_env}"
      FAIL_REGULAR_EXPRESSION "WARNING in native method|WARNING: JNI local refs|FATAL ERROR in native method|FAIL:")
  else()
    message(STATUS "host bridge: Java tests skipped: ${_vorn_java_skip}")
    add_test(NAME hostbridge_java COMMAND ${CMAKE_COMMAND} -E echo "hostbridge_java skipped: ${_vorn_java_skip}")
    set_tests_properties(hostbridge_java PROPERTIES SKIP_REGULAR_EXPRESSION "skipped:")
  endif()
endif()

# Writes fuzz/corpus/shapefile (run by hand after changing the fixtures): make_shapefile_seeds DIR
add_executable(make_shapefile_seeds EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/fuzz/make_shapefile_seeds.cpp
                                                     ${PROJECT_SOURCE_DIR}/tests/support/shapefile_writer.cpp)
target_include_directories(make_shapefile_seeds PRIVATE ${PROJECT_SOURCE_DIR}/tests ${VORN_SHAPELIB_INCLUDE_DIR})
target_link_libraries(make_shapefile_seeds PRIVATE ${VORN_SHAPELIB_LIBRARY})
