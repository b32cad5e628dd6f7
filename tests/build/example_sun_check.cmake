# The Sun example computes the refracted elevation and azimuth step by step
# and then with sunpos_: both lines must print the same figures, and those
# must be the Sun's place at Berlin at 08:15 CET on 2024-12-21 (just below
# the horizon, refracted elevation -0.217008 deg, azimuth 129.375974 deg).
execute_process(COMMAND ${EMULATOR} ${PROGRAM} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the example failed: ${rc}")
endif()
set(figures "elevation +(-?[0-9.]+) deg +azimuth +([0-9.]+) deg")
if(NOT out MATCHES "\nrefracted ${figures}\n")
  message(FATAL_ERROR "no step-by-step result")
endif()
set(steps "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
if(NOT out MATCHES "\nsunpos_ ${figures}\n")
  message(FATAL_ERROR "no sunpos_ result")
endif()
set(one_call "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
if(NOT steps STREQUAL one_call)
  message(FATAL_ERROR "step by step ${steps}, sunpos_ ${one_call}")
endif()
if(NOT steps STREQUAL "-0.217008 129.375974")
  message(FATAL_ERROR "Sun at ${steps}, expected -0.217008 129.375974")
endif()
