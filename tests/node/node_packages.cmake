# The npm packages that package.json and package-lock.json beside this file
# pin, installed by `npm ci` into the build tree (never into the source
# tree), with node 20 or later and its npm: no package's install script is
# run, and playwright-core installs no browser of its own.
#
# Sets LEAF_NODE_FOUND; where it is true, also NODE_EXECUTABLE, the target
# leaf_node_packages, LEAF_NODE_MODULES, the node_modules folder it fills,
# and LEAF_NODE_STAMP, the file it writes last (a dependency for the rules of
# the folder that included this first; others depend on the target).

set(LEAF_NODE_FOUND FALSE)
find_program(NODE_EXECUTABLE node)
find_program(NPM_EXECUTABLE npm)
if(NODE_EXECUTABLE AND NPM_EXECUTABLE)
  execute_process(COMMAND ${NODE_EXECUTABLE} --version OUTPUT_VARIABLE node_version
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REGEX REPLACE "^v" "" node_version "${node_version}")
  if(node_version VERSION_GREATER_EQUAL 20)
    set(LEAF_NODE_FOUND TRUE)
  endif()
endif()
if(NOT LEAF_NODE_FOUND)
  return()
endif()

set(node_folder ${CMAKE_BINARY_DIR}/node)
set(LEAF_NODE_MODULES ${node_folder}/node_modules)
set(LEAF_NODE_STAMP ${LEAF_NODE_MODULES}/.package-lock.json)
if(TARGET leaf_node_packages)
  return()
endif()
file(MAKE_DIRECTORY ${node_folder})
set(pins ${CMAKE_CURRENT_LIST_DIR}/package.json ${CMAKE_CURRENT_LIST_DIR}/package-lock.json)
add_custom_command(OUTPUT ${LEAF_NODE_STAMP}
  COMMAND ${CMAKE_COMMAND} -E copy ${pins} ${node_folder}
  COMMAND ${NPM_EXECUTABLE} ci --ignore-scripts --no-audit --no-fund --loglevel=error
  COMMAND ${CMAKE_COMMAND} -E touch ${LEAF_NODE_STAMP}
  WORKING_DIRECTORY ${node_folder}
  DEPENDS ${pins}
  COMMENT "npm ci: the pinned npm packages into ${node_folder}"
  VERBATIM)
add_custom_target(leaf_node_packages DEPENDS ${LEAF_NODE_STAMP})
