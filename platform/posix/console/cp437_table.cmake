# The table of cp437.cpp, made from the data file cp437.tsv at build time.
# Included once by a project; then leaf_cp437_table(<target>) for each target
# that compiles cp437.cpp.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(LEAF_CP437_TABLE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/cp437_table)
set(LEAF_CP437_TABLE ${LEAF_CP437_TABLE_DIRECTORY}/cp437_table.inc)
add_custom_command(OUTPUT ${LEAF_CP437_TABLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LEAF_CP437_TABLE_DIRECTORY}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/generate_cp437_table.py
          ${CMAKE_CURRENT_LIST_DIR}/cp437.tsv ${LEAF_CP437_TABLE}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/generate_cp437_table.py ${CMAKE_CURRENT_LIST_DIR}/cp437.tsv
  VERBATIM)
add_custom_target(leaf_cp437_table DEPENDS ${LEAF_CP437_TABLE})

function(leaf_cp437_table target)
  add_dependencies(${target} leaf_cp437_table)
  target_include_directories(${target} PRIVATE ${LEAF_CP437_TABLE_DIRECTORY})
endfunction()
