# The services room's sources, one a line: its library (CMakeLists.txt)
# reads them, as a list of full paths.
set(LEAF_POSIX_SERVICES_SOURCES
  command_tail.cpp
  console.cpp
  handles.cpp
  memory.cpp
  messages.cpp
  names.cpp
  outcome.cpp
  search.cpp
  standard_input.cpp
  start.cpp
  vectors.cpp
  video.cpp
  wildcard.cpp
)
list(TRANSFORM LEAF_POSIX_SERVICES_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
