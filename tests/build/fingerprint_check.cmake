# Runs the fingerprint program (under the cross emulator when there is one)
# and requires its output to match the recorded one bit for bit: every value
# is printed as a hexadecimal float, so equal text is equal bits.
#
# The recorded outputs were made on x86-64 with glibc and agree bit for bit
# on AArch64 and with musl (tests/musl_fingerprint.cmake): the library is
# built with -ffp-contract=off and computes its sines, cosines, tangents,
# arc tangents and exponentials itself; the only libm functions it still
# calls, sqrt and fmod, are exact by IEEE 754 on every C library.
#
# With PRELOAD set, the program runs with that library in LD_PRELOAD (passed
# to the guest with -E under the emulator).
include(${CMAKE_CURRENT_LIST_DIR}/run_with_preload.cmake)
run_with_preload(actual rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fingerprint program failed: ${rc}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  string(REPLACE "\n" ";" a "${actual}")
  string(REPLACE "\n" ";" e "${expected}")
  list(LENGTH e n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE ${last})
    list(GET e ${i} el)
    list(LENGTH a na)
    if(i LESS na)
      list(GET a ${i} al)
    else()
      set(al "(missing)")
    endif()
    if(NOT al STREQUAL el)
      message(FATAL_ERROR "line ${i} differs:\n  recorded ${el}\n  computed ${al}")
    endif()
  endforeach()
  message(FATAL_ERROR "outputs differ from the recorded ones")
endif()
message(STATUS "fingerprint matches bit for bit")
