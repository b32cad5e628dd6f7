# Loaded after every project() of a configure that must fail: the names in
# ZENQAUV_TEST_HIDE (package names of find_package, library names of
# find_library) are not found, as on a machine without their package.
include_guard(GLOBAL)
macro(find_package name)
  if("${name}" IN_LIST ZENQAUV_TEST_HIDE)
    set(${name}_FOUND FALSE)
  else()
    _find_package(${name} ${ARGN})
  endif()
endmacro()
macro(find_library var name)
  if("${name}" IN_LIST ZENQAUV_TEST_HIDE)
    set(${var} ${var}-NOTFOUND)
  else()
    _find_library(${var} ${name} ${ARGN})
  endif()
endmacro()
