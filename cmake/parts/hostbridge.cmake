# Host bridge: the shapefile reader over shapelib, the handle table, zone selection, the JNI methods,
# the Java class in a jar and the tests that run it in a real JVM.

find_path(VORN_SHAPELIB_INCLUDE_DIR shapefil.h)
find_library(VORN_SHAPELIB_LIBRARY NAMES shp)
if(NOT VORN_SHAPELIB_INCLUDE_DIR OR NOT VORN_SHAPELIB_LIBRARY)
  message(FATAL_ERROR "shapelib not found (shapefil.h and libshp): install libshp-dev, see scripts/deps.sh")
endif()

target_sources(vorn4_obj PRIVATE ${PROJECT_SOURCE_DIR}/libshape/source/ShpImporter.cpp)
target_include_directories(vorn4_obj PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/libshape/source> ${VORN_SHAPELIB_INCLUDE_DIR})
target_link_libraries(vorn4_obj PUBLIC ${VORN_SHAPELIB_LIBRARY})
target_link_libraries(vorn4 PRIVATE ${VORN_SHAPELIB_LIBRARY})
target_include_directories(vorn4_static PUBLIC ${PROJECT_SOURCE_DIR}/libshape/source ${VORN_SHAPELIB_INCLUDE_DIR})
target_link_libraries(vorn4_static PUBLIC ${VORN_SHAPELIB_LIBRARY})
install(FILES ${PROJECT_SOURCE_DIR}/libshape/source/ShpImporter.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vorn4)

# The JNI methods need only jni.h; they are built whenever it is found, so the 32-bit library the
# application loads has them even where no JVM of that width can run the Java tests.
# Without JAVA_HOME the JDK is the one whose javac is on the path (Debian has no default-java link).
if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(VORN_JAVAC_EXECUTABLE javac)
  if(VORN_JAVAC_EXECUTABLE)
    get_filename_component(_vorn_javac ${VORN_JAVAC_EXECUTABLE} REALPATH)
    get_filename_component(_vorn_jdk_bin ${_vorn_javac} DIRECTORY)
    get_filename_component(JAVA_HOME ${_vorn_jdk_bin} DIRECTORY)
  endif()
endif()
find_package(JNI QUIET)
if(JAVA_INCLUDE_PATH AND JAVA_INCLUDE_PATH2)
  target_include_directories(vorn4_obj PRIVATE ${JAVA_INCLUDE_PATH} ${JAVA_INCLUDE_PATH2})
  target_compile_definitions(vorn4_obj PRIVATE VORN_HAVE_JNI=1)
  message(STATUS "host bridge: JNI methods built against ${JAVA_INCLUDE_PATH}")
else()
  message(STATUS "host bridge: jni.h not found, the library is built without the JNI methods")
endif()
