# run_with_preload(<output variable> <result variable>): runs PROGRAM, under
# EMULATOR when there is one, with PRELOAD (if set) in LD_PRELOAD for the
# program alone: qemu-user takes it with -E, a native run through cmake -E env.
function(run_with_preload out rc)
  set(cmd ${EMULATOR} ${PROGRAM})
  if(PRELOAD)
    if(EMULATOR)
      list(GET EMULATOR 0 qemu)
      list(SUBLIST EMULATOR 1 -1 options)
      set(cmd ${qemu} -E LD_PRELOAD=${PRELOAD} ${options} ${PROGRAM})
    else()
      set(cmd ${CMAKE_COMMAND} -E env LD_PRELOAD=${PRELOAD} ${PROGRAM})
    endif()
  endif()
  execute_process(COMMAND ${cmd} OUTPUT_VARIABLE o ERROR_QUIET RESULT_VARIABLE r)
  set(${out} "${o}" PARENT_SCOPE)
  set(${rc} "${r}" PARENT_SCOPE)
endfunction()
