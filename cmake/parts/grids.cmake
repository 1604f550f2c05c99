# Writes fuzz/corpus/grid (run by hand after changing the grid writer): make_grid_seeds DIR
if(VORN_TESTS OR VORN_FUZZ)
  add_executable(make_grid_seeds EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/fuzz/make_grid_seeds.cpp
                 ${PROJECT_SOURCE_DIR}/tests/support/grid_writer.cpp)
  target_include_directories(make_grid_seeds PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endif()
