# Floating-point rules of the library's own code (the zenqauv_objects target
# links zenqauv_flags; the tests, tools and benchmarks do not): no contraction
# of a*b+c into a fused multiply-add (it changes the last bits on AArch64), no
# fast-math, and strict IEEE semantics, so the same code gives the same bits on
# x86-64 and AArch64.
set(ZENQAUV_FP_FLAGS -ffp-contract=off -fno-fast-math)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(ZENQAUV_FP_FLAGS -ffp-contract=off -fno-fast-math)
endif()
set(ZENQAUV_WARNINGS -Wall -Wextra -Wpedantic -Wconversion -Wfloat-conversion -Wshadow)

add_library(zenqauv_flags INTERFACE)
target_compile_options(zenqauv_flags INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:${ZENQAUV_FP_FLAGS}>
  $<$<COMPILE_LANGUAGE:C>:${ZENQAUV_FP_FLAGS}>)
