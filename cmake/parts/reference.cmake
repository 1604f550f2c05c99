# The projection reference, docs/projections.md, generated from the registry rows. The target
# projections_md rewrites it; a test fails while the committed file is stale.
add_executable(vorn_projections_md ${PROJECT_SOURCE_DIR}/scripts/projections_md.cpp)
target_link_libraries(vorn_projections_md PRIVATE vorn4)
set_target_properties(vorn_projections_md PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
add_custom_target(projections_md
  COMMAND vorn_projections_md ${PROJECT_SOURCE_DIR}/docs/projections.md
  COMMENT "Writing docs/projections.md from the registry rows" VERBATIM)
install(FILES ${PROJECT_SOURCE_DIR}/docs/projections.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT tool)
if(VORN_TESTS)
  add_test(NAME projections_reference_is_current
    COMMAND vorn_projections_md --check ${PROJECT_SOURCE_DIR}/docs/projections.md)
endif()
