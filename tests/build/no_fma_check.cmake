# The shipped library contains no fused multiply-add instruction, in any of
# its lane widths: every product is rounded before it is added, as the same
# bits on every machine require (x86-64: vfmadd/vfmsub/vfnmadd/vfnmsub;
# AArch64: fmadd/fmsub/fnmadd/fnmsub/fmla/fmls).
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY}: ${rc}")
endif()
string(REGEX MATCHALL "[^\n]*[ \t](vfn?m(add|sub)[0-9]*[a-z]*|fn?m(add|sub)|fml[as])[ \t][^\n]*" found "${listing}")
if(found)
  list(LENGTH found n)
  list(GET found 0 first)
  message(FATAL_ERROR "${n} fused multiply-add instructions in ${LIBRARY}, the first:\n${first}")
endif()
message(STATUS "no fused multiply-add in ${LIBRARY}")
