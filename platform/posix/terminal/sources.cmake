# The terminal room's sources, one a line, in parts: its library
# (CMakeLists.txt) reads them all, and the fuzz targets (fuzz/CMakeLists.txt)
# the parts they fuzz, as lists of full paths.
# The view and what it draws with.
set(LEAF_POSIX_TERMINAL_VIEW_SOURCES
  agreed_widths.cpp
  cell_drawing.cpp
  colour_change.cpp
  row_diff.cpp
  size_notice.cpp
  view.cpp
  view_output.cpp
)
# The keys' decoder and its table.
set(LEAF_POSIX_TERMINAL_KEY_SOURCES
  key_decoder.cpp
  key_table.cpp
)
# The rest of the room.
set(LEAF_POSIX_TERMINAL_OTHER_SOURCES
  hooks.cpp
  keyboard.cpp
  settings.cpp
  signals.cpp
  terminal.cpp
)
foreach(part VIEW KEY OTHER)
  list(TRANSFORM LEAF_POSIX_TERMINAL_${part}_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
endforeach()
# The whole room in the order of the names, as the other rooms list theirs:
# the order of a library's objects is the program's layout.
set(LEAF_POSIX_TERMINAL_SOURCES ${LEAF_POSIX_TERMINAL_VIEW_SOURCES}
  ${LEAF_POSIX_TERMINAL_KEY_SOURCES} ${LEAF_POSIX_TERMINAL_OTHER_SOURCES})
list(SORT LEAF_POSIX_TERMINAL_SOURCES)
