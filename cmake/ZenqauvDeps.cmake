# Which Debian package provides a name the build looks for. The table lives
# in scripts/install-deps (one line per package: group, package, provided
# names such as find_library:csv); this file only reads it, so the configure
# messages and the suite's dependency check name the same packages the
# install script installs.
#
#   zenqauv_read_package_table(<prefix>)
#       sets <prefix>_PACKAGES (every package) and, for each provided name
#       N, <prefix>_BY_<N> = package (N with ':' '/' '.' '+' '-' made '_'),
#       and for each package P, <prefix>_GROUP_<P> = its group
#   zenqauv_package_for(<out> <kind:name>)
#       the package providing kind:name, or "" when none does
#   zenqauv_require(<found> <kind:name> <what>)
#       stops the configure when <found> is false, naming the package

set(ZENQAUV_INSTALL_DEPS ${CMAKE_CURRENT_LIST_DIR}/../scripts/install-deps)
get_filename_component(ZENQAUV_INSTALL_DEPS ${ZENQAUV_INSTALL_DEPS} ABSOLUTE)

function(zenqauv_key out name)
  string(MAKE_C_IDENTIFIER "${name}" key)
  set(${out} ${key} PARENT_SCOPE)
endfunction()

function(zenqauv_read_package_table prefix)
  file(READ ${ZENQAUV_INSTALL_DEPS} script)
  if(NOT script MATCHES "<<'TABLE'\n(.*)\nTABLE\n")
    message(FATAL_ERROR "${ZENQAUV_INSTALL_DEPS}: no package table")
  endif()
  string(REPLACE "\n" ";" lines "${CMAKE_MATCH_1}")
  set(packages "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(LENGTH fields n)
    if(n LESS 2)
      continue()
    endif()
    list(GET fields 0 group)
    list(GET fields 1 package)
    list(APPEND packages ${package})
    zenqauv_key(pkey ${package})
    set(${prefix}_GROUP_${pkey} ${group} PARENT_SCOPE)
    set(names "")
    if(n GREATER 2)
      list(SUBLIST fields 2 -1 names)
    endif()
    foreach(name IN LISTS names)
      zenqauv_key(key ${name})
      set(${prefix}_BY_${key} ${package} PARENT_SCOPE)
    endforeach()
  endforeach()
  set(${prefix}_PACKAGES ${packages} PARENT_SCOPE)
endfunction()

function(zenqauv_package_for out name)
  zenqauv_read_package_table(table)
  zenqauv_key(key ${name})
  if(DEFINED table_BY_${key})
    set(${out} ${table_BY_${key}} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(zenqauv_require found name what)
  if(${found})
    return()
  endif()
  zenqauv_package_for(package ${name})
  if(NOT package)
    message(FATAL_ERROR "${name} is not in the package table of ${ZENQAUV_INSTALL_DEPS}")
  endif()
  if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE MATCHES "^aarch64")
    # The library of the target architecture, from Debian multiarch.
    set(package "${package}:arm64")
  endif()
  message(FATAL_ERROR
    "${what} needs ${name}, which was not found: install the Debian package "
    "${package} (scripts/install-deps lists the project's packages), or "
    "configure without it (${ARGN}).")
endfunction()
