# The integration example of docs/integrating-contract.md, run as printed
# after an install, and the run paths of every ELF file installed.
#  - The block after "<!-- example: pkg-config -->" is run with sh -e, from a
#    folder where build/release is this build and app.c a small program, with
#    HOME a scratch folder, no PKG_CONFIG_PATH and no LD_LIBRARY_PATH.
#  - Every executable and shared object under the prefix it installed into
#    has only absolute or $ORIGIN run path entries.
# Given: BUILD, DOC, APP (the program), CHECK (runpath_check.cmake), READELF, WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home ${WORK}/run/build)
file(CREATE_LINK ${BUILD} ${WORK}/run/build/release SYMBOLIC)
file(COPY_FILE ${APP} ${WORK}/run/app.c)

file(READ ${DOC} doc)
string(FIND "${doc}" "<!-- example: pkg-config -->" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${DOC}: no pkg-config example")
endif()
string(SUBSTRING "${doc}" ${at} -1 rest)
if(NOT rest MATCHES "^<!-- example: pkg-config -->\n```sh\n([^`]*)\n```")
  message(FATAL_ERROR "${DOC}: the marker is not followed by a sh block")
endif()
set(example "${CMAKE_MATCH_1}")
# Lines starting with "$ " are commands; the others are their output.
string(REPLACE "\n" ";" lines "${example}")
set(script "")
set(expected "")
foreach(line IN LISTS lines)
  if(line MATCHES "^\\$ (.*)")
    string(APPEND script "${CMAKE_MATCH_1}\n")
  else()
    string(APPEND expected "${line}\n")
  endif()
endforeach()
file(WRITE ${WORK}/example.sh "${script}")
message("${script}")

set(ENV{HOME} ${WORK}/home)
unset(ENV{PKG_CONFIG_PATH})
unset(ENV{LD_LIBRARY_PATH})
execute_process(COMMAND sh -e ${WORK}/example.sh WORKING_DIRECTORY ${WORK}/run
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the example failed (${rc}):\n${out}\n${err}")
endif()
# The output as printed (the install's own lines are not shown there).
string(REGEX REPLACE "(^|\n)-- [^\n]*" "" shown "${out}")
string(REGEX REPLACE "^\n+" "" shown "${shown}")
if(NOT shown STREQUAL expected)
  message(FATAL_ERROR "the example printed\n${shown}\nand the documentation shows\n${expected}")
endif()

file(GLOB prefixes LIST_DIRECTORIES true ${WORK}/home/*)
list(LENGTH prefixes n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "the example did not install into one folder of HOME: ${prefixes}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DREADELF=${READELF} -DDIR=${prefixes} -P ${CHECK}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "run paths of the installed tree")
endif()
