# A configure without a build type still optimizes the library: the library
# alone (the top-level project) defaults to RelWithDebInfo, a build type given
# is kept, and a project that pulls the library in without a build type gets
# the library's own code optimized.
# Given: SOURCE (the source tree), SUBPROJECT (tests/subproject), WORK.
file(REMOVE_RECURSE ${WORK})
unset(ENV{CMAKE_BUILD_TYPE})

# Configures, then gives the build type in the cache and the compile command
# of one of the library's sources.
function(configure name source out_type out_command)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${source} -B ${WORK}/${name}
      -DCMAKE_EXPORT_COMPILE_COMMANDS=ON ${ARGN}
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: configure failed:\n${log}")
  endif()
  load_cache(${WORK}/${name} READ_WITH_PREFIX cache_ CMAKE_BUILD_TYPE)
  file(READ ${WORK}/${name}/compile_commands.json commands)
  if(NOT commands MATCHES "\"command\": \"([^\"]*src/uv/entry\\.cpp[^\"]*)\"")
    message(FATAL_ERROR "${name}: no compile command for src/uv/entry.cpp")
  endif()
  set(${out_type} "${cache_CMAKE_BUILD_TYPE}" PARENT_SCOPE)
  set(${out_command} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

set(failures "")
configure(alone ${SOURCE} type command -DZENQAUV_BUILD_TESTS=OFF -DZENQAUV_BUILD_TOOLS=OFF)
if(NOT type STREQUAL "RelWithDebInfo" OR NOT command MATCHES " -O2 ")
  string(APPEND failures "library alone, no build type: '${type}', ${command}\n")
endif()
configure(debug ${SOURCE} type command -DZENQAUV_BUILD_TESTS=OFF -DZENQAUV_BUILD_TOOLS=OFF
  -DCMAKE_BUILD_TYPE=Debug)
if(NOT type STREQUAL "Debug" OR command MATCHES " -O[1-3s]")
  string(APPEND failures "library alone, Debug: '${type}', ${command}\n")
endif()
configure(subproject ${SUBPROJECT} type command -DZENQAUV_SOURCE=${SOURCE})
if(NOT type STREQUAL "" OR NOT command MATCHES " -O2 ")
  string(APPEND failures "subproject, no build type: '${type}', ${command}\n")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
