# A second C library in the suite: the library's sources compiled against
# musl's headers and linked statically with musl's libc and the fingerprint
# driver (tests/build/fingerprint.cpp), whose output must equal the recorded glibc
# fingerprint bit for bit (test Musl.FingerprintEqualsGlibc). musl's libm is
# of the FreeBSD lineage of Android's bionic libm, so this stands for a phone:
# the library takes nothing from libm whose results IEEE 754 leaves open.
#
# Build: each source of src/sources.cmake with the C++ compiler, -nostdinc,
# the compiler's own C++ and GCC include folders ahead of musl's (libstdc++'s
# <cmath> reaches musl's <math.h> with #include_next), __GLIBC_PREREQ defined
# to 0 (libstdc++'s configuration asks for it; musl has no such macro), and
# the library's own flags (-O2, -ffp-contract=off -fno-fast-math,
# -fno-exceptions -fno-rtti, hidden visibility); then musl-gcc -static links
# the objects, the driver and a stand-in for liblog's __android_log_print
# (tests/build/musl_log_stub.c). No part of libstdc++ is linked: the library and
# the driver use only its headers (no exceptions, no RTTI, no allocation).
#
# Only natively (the objects are host code) and with musl-gcc installed
# (Debian's musl-tools and musl-dev, in the install script's test group);
# without it the test reports itself skipped.
find_program(ZENQAUV_MUSL_GCC musl-gcc)
set(musl_include "")
if(ZENQAUV_MUSL_GCC AND NOT CMAKE_CROSSCOMPILING)
  # musl's include folder: the first of musl-gcc's search list.
  execute_process(COMMAND ${ZENQAUV_MUSL_GCC} -E -v -x c /dev/null
    OUTPUT_QUIET ERROR_VARIABLE musl_v RESULT_VARIABLE musl_rc)
  if(musl_rc EQUAL 0 AND musl_v MATCHES "search starts here:\n ([^\n]+)\n")
    set(musl_include ${CMAKE_MATCH_1})
    if(NOT EXISTS ${musl_include}/stdio.h)
      set(musl_include "")
    endif()
  endif()
endif()

if(NOT musl_include)
  if(CMAKE_CROSSCOMPILING)
    set(musl_why "a native test (this is a cross build)")
  else()
    set(musl_why "musl-gcc with musl's headers not found: install Debian's musl-tools and musl-dev (scripts/install-deps test)")
  endif()
  add_test(NAME Musl.FingerprintEqualsGlibc COMMAND ${CMAKE_COMMAND} -E echo "SKIPPED: ${musl_why}")
  set_tests_properties(Musl.FingerprintEqualsGlibc PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED: ")
  return()
endif()

# The compiler's C++ and GCC include folders, in its order, ahead of musl's.
set(musl_flags -nostdinc)
foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
  if(dir MATCHES "/c\\+\\+/|/gcc/")
    list(APPEND musl_flags -isystem ${dir})
  endif()
endforeach()
list(APPEND musl_flags -isystem ${musl_include} "-D__GLIBC_PREREQ(a,b)=0"
  -O2 -DNDEBUG -std=c++17 -fno-exceptions -fno-rtti ${ZENQAUV_FP_FLAGS})
set(musl_library_flags -fvisibility=hidden -fvisibility-inlines-hidden
  -DZENQAUV_BUILDING=1 -DZENQAUV_HAVE_LIBLOG=1
  -I${PROJECT_SOURCE_DIR}/include -I${PROJECT_SOURCE_DIR}/src)
if(ZENQAUV_LOG_INCLUDE)
  list(APPEND musl_library_flags -isystem ${ZENQAUV_LOG_INCLUDE})
endif()

include(${PROJECT_SOURCE_DIR}/src/sources.cmake)
set(musl_dir ${CMAKE_CURRENT_BINARY_DIR}/musl)
file(MAKE_DIRECTORY ${musl_dir})
set(musl_objects "")
foreach(source IN LISTS ZENQAUV_SOURCES)
  string(REPLACE "/" "_" object ${source})
  set(object ${musl_dir}/${object}.o)
  add_custom_command(OUTPUT ${object}
    COMMAND ${CMAKE_CXX_COMPILER} ${musl_flags} ${musl_library_flags}
      -MD -MF ${object}.d -c ${PROJECT_SOURCE_DIR}/src/${source} -o ${object}
    DEPENDS ${PROJECT_SOURCE_DIR}/src/${source}
    DEPFILE ${object}.d
    COMMENT "Compiling src/${source} against musl"
    VERBATIM)
  list(APPEND musl_objects ${object})
endforeach()
set(musl_driver ${musl_dir}/fingerprint.o)
add_custom_command(OUTPUT ${musl_driver}
  COMMAND ${CMAKE_CXX_COMPILER} ${musl_flags} -I${PROJECT_SOURCE_DIR}/include
    -MD -MF ${musl_driver}.d -c ${CMAKE_CURRENT_SOURCE_DIR}/build/fingerprint.cpp -o ${musl_driver}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/build/fingerprint.cpp
  DEPFILE ${musl_driver}.d
  COMMENT "Compiling the fingerprint driver against musl"
  VERBATIM)
set(musl_stub ${musl_dir}/log_stub.o)
add_custom_command(OUTPUT ${musl_stub}
  COMMAND ${ZENQAUV_MUSL_GCC} -O2 -c ${CMAKE_CURRENT_SOURCE_DIR}/build/musl_log_stub.c -o ${musl_stub}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/build/musl_log_stub.c
  VERBATIM)
set(musl_program ${musl_dir}/zenqauv_fingerprint_musl)
add_custom_command(OUTPUT ${musl_program}
  COMMAND ${ZENQAUV_MUSL_GCC} -static ${musl_driver} ${musl_objects} ${musl_stub} -o ${musl_program}
  DEPENDS ${musl_driver} ${musl_objects} ${musl_stub}
  COMMENT "Linking the fingerprint program statically with musl"
  VERBATIM)
add_custom_target(zenqauv_fingerprint_musl ALL DEPENDS ${musl_program})

add_test(NAME Musl.FingerprintEqualsGlibc
  COMMAND ${CMAKE_COMMAND}
    -DPROGRAM=${musl_program}
    -DEXPECTED=${CMAKE_CURRENT_SOURCE_DIR}/data/fingerprint.txt
    -P ${CMAKE_CURRENT_SOURCE_DIR}/build/fingerprint_check.cmake)
