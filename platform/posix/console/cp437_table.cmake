# The table of cp437.cpp, made from the data file cp437.tsv at build time.
# Included by each folder of a project that compiles cp437.cpp (the table is
# made once, by the first); then leaf_cp437_table(<target>) for each target
# that compiles it.
if(NOT TARGET leaf_cp437_table)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(LEAF_CP437_TABLE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/cp437_table)
  add_custom_command(OUTPUT ${LEAF_CP437_TABLE_DIRECTORY}/cp437_table.inc
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LEAF_CP437_TABLE_DIRECTORY}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/generate_cp437_table.py
            ${CMAKE_CURRENT_LIST_DIR}/cp437.tsv ${LEAF_CP437_TABLE_DIRECTORY}/cp437_table.inc
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/generate_cp437_table.py ${CMAKE_CURRENT_LIST_DIR}/cp437.tsv
    VERBATIM)
  add_custom_target(leaf_cp437_table DEPENDS ${LEAF_CP437_TABLE_DIRECTORY}/cp437_table.inc)
  set_property(TARGET leaf_cp437_table PROPERTY LEAF_TABLE_DIRECTORY ${LEAF_CP437_TABLE_DIRECTORY})
endif()

function(leaf_cp437_table target)
  get_target_property(directory leaf_cp437_table LEAF_TABLE_DIRECTORY)
  add_dependencies(${target} leaf_cp437_table)
  target_include_directories(${target} PRIVATE ${directory})
endfunction()
