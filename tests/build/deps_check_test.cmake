# The dependency check run on a small tree that needs names no listed
# package provides: it must fail and name exactly those, and pass over
# known names, the standard library, the tree's own modules, names in
# variables and commented-out calls.
# Given: CHECK (deps_check.cmake), FIXTURE (the tree), PYTHON.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE} -DPYTHON=${PYTHON} -P ${CHECK}
  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
message("${out}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with unknown names")
endif()
set(missing find_package:Frobnicate find_library:frob find_library:frob2 import:frobnicate)
set(known "pkg:cairo (CMakeLists.txt): libcairo2-dev" "import:numpy (py/use.py): python3-numpy")
set(absent find_package:Ignored find_package:CommentedOut find_path:$ find_package:$ import:os import:sys
  import:helper import:the "4 name(s)")
foreach(name IN LISTS missing)
  string(FIND "${out}" "${name} (" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not reported: ${name}")
  endif()
endforeach()
foreach(line IN LISTS known)
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not found in the table: ${line}")
  endif()
endforeach()
foreach(name IN LISTS absent)
  string(FIND "${out}" "${name}" at)
  if(NOT at EQUAL -1 AND NOT name STREQUAL "4 name(s)")
    message(FATAL_ERROR "reported although not an external name: ${name}")
  endif()
  if(name STREQUAL "4 name(s)" AND at EQUAL -1)
    message(FATAL_ERROR "the count of missing names is not 4")
  endif()
endforeach()
