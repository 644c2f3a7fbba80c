# The console room's sources, one a line: its library (CMakeLists.txt) and
# the fuzz targets (fuzz/CMakeLists.txt) read them, as a list of full paths.
set(LEAF_POSIX_CONSOLE_SOURCES
  char_width.cpp
  console_device.cpp
  console_commands.cpp
  cp437.cpp
  screen.cpp
  screen_reading.cpp
  sequence_parser.cpp
  utf8.cpp
)
list(TRANSFORM LEAF_POSIX_CONSOLE_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
