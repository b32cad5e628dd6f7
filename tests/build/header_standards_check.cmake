# The public header compiles under every language standard it states, as C
# and as C++, with -pedantic-errors: C99, C11, C17; C++11, C++14, C++17, C++20.
# Given: CC, CXX, INCLUDE (the header folder), SOURCE (header_standards.c).
set(failures "")
foreach(row "${CC}|c|c99;c11;c17" "${CXX}|c++|c++11;c++14;c++17;c++20")
  string(REPLACE "|" ";" row "${row}")
  list(POP_FRONT row compiler language)
  foreach(standard IN LISTS row)
    execute_process(COMMAND ${compiler} -x ${language} -std=${standard} -pedantic-errors
        -Wall -Wextra -Werror -fsyntax-only -I${INCLUDE} ${SOURCE}
      RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(rc EQUAL 0)
      message(STATUS "-std=${standard}: no diagnostic")
    else()
      string(APPEND failures "-std=${standard}:\n${err}\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
