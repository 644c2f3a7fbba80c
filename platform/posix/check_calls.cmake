# cmake -DROOM=<room> -DNM=<nm> -DALLOWED=<symbol>,... -DSTAMP=<file> -P check_calls.cmake -- <objects>
# Whether every symbol that the objects take from outside them is one of
# ALLOWED. Writes STAMP when it is; stops the build, naming the others, when
# it is not.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" ALLOWED "${ALLOWED}")
set(objects)
set(after_dashes OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE ${last})
  if(after_dashes)
    list(APPEND objects "${CMAKE_ARGV${index}}")
  elseif(CMAKE_ARGV${index} STREQUAL "--")
    set(after_dashes ON)
  endif()
endforeach()

function(symbols result)
  execute_process(COMMAND ${NM} --format=just-symbols ${ARGN} ${objects}
    OUTPUT_VARIABLE output COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" output "${output}")
  list(REMOVE_ITEM output "")
  set(${result} ${output} PARENT_SCOPE)
endfunction()
symbols(defined --defined-only)
symbols(undefined --undefined-only)
list(REMOVE_DUPLICATES undefined)
list(REMOVE_ITEM undefined ${defined} ${ALLOWED})
if(undefined)
  list(JOIN undefined " " undefined)
  message(FATAL_ERROR "The ${ROOM} room calls what it may not: ${undefined}")
endif()
file(TOUCH ${STAMP})
