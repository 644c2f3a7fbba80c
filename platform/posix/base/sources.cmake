# The base room's sources, one a line: its library (CMakeLists.txt) reads
# them, as a list of full paths.
set(LEAF_POSIX_BASE_SOURCES
  descriptor.cpp
)
list(TRANSFORM LEAF_POSIX_BASE_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
