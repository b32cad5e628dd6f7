# Load-time checks of the shipped shared object, read with readelf:
#  - every LOAD segment aligned to 16 KB (Android devices with 16 KB pages);
#  - NEEDED only the C library, libm and liblog (no shared C++ runtime);
#  - every undefined symbol on the allow-list of functions that Android's
#    libc, libm and liblog provide (no glibc-only names such as __isoc99_ or
#    the _chk fortify variants; the glibc version suffix is not part of the name);
#  - from libm only sqrt and fmod, whose results IEEE 754 fixes exactly (any
#    other function of <math.h> is named as a libm import whose bits depend
#    on the C library);
#  - no heap allocation routine referenced at all.
cmake_policy(SET CMP0057 NEW)
set(failures "")

execute_process(COMMAND ${READELF} -lW ${LIBRARY} OUTPUT_VARIABLE segments RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "\n *LOAD[^\n]*" loads "${segments}")
list(LENGTH loads nloads)
if(nloads EQUAL 0)
  string(APPEND failures "no LOAD segments\n")
endif()
foreach(load IN LISTS loads)
  string(REGEX MATCH "0x[0-9a-f]+$" align "${load}")
  math(EXPR a "${align}" OUTPUT_FORMAT DECIMAL)
  if(a LESS 16384)
    string(APPEND failures "LOAD segment aligned to ${align}, not 16 KB:${load}\n")
  endif()
endforeach()

execute_process(COMMAND ${READELF} -dW ${LIBRARY} OUTPUT_VARIABLE dynamic)
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
foreach(lib IN LISTS needed)
  string(REGEX REPLACE "Shared library: \\[([^]]+)\\]" "\\1" name "${lib}")
  if(NOT name MATCHES "^(libc|libm|liblog)\\.so(\\.[0-9]+)?$")
    string(APPEND failures "needs ${name}\n")
  endif()
endforeach()

file(STRINGS ${ALLOWED} allowed REGEX "^[^#]")
# The functions of <math.h> whose results are left to the C library (the
# double, float and long double forms, and glibc's internal __*_finite
# names): the transcendental and special functions, cube roots and hypot.
set(libm_functions "^(__)?(a?(sin|cos|tan)h?|sincos|atan2|exp(2|10|m1)?|log(2|10|1p)?|pow(10)?|cbrt|hypot|erfc?|[lt]gamma(_r)?|j[01n]|y[01n])[fl]?(_finite)?$")
execute_process(COMMAND ${READELF} --dyn-syms -W ${LIBRARY} OUTPUT_VARIABLE syms)
string(REPLACE "\n" ";" lines "${syms}")
foreach(line IN LISTS lines)
  # Num: Value Size Type Bind Vis Ndx Name
  if(line MATCHES "^ *[0-9]+: +[0-9a-f]+ +[0-9]+ +([A-Z]+) +([A-Z]+) +[A-Z]+ +UND +([^ ]+)")
    set(name "${CMAKE_MATCH_3}")
    string(REGEX REPLACE "@.*" "" base "${name}")
    if(base MATCHES "^(malloc|calloc|realloc|free|aligned_alloc|posix_memalign|memalign|valloc|strdup|strndup|_Zn[wa].*|_Zd[la].*)$")
      string(APPEND failures "references the heap allocator ${base}\n")
    elseif(NOT base IN_LIST allowed AND base MATCHES "${libm_functions}")
      string(APPEND failures "imports ${name} from libm, whose results IEEE 754 does not fix: "
        "only sqrt and fmod may come from libm\n")
    elseif(NOT base IN_LIST allowed)
      string(APPEND failures "imports ${name}, not provided by Android's libc, libm or liblog\n")
    endif()
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${LIBRARY}:\n${failures}")
endif()
message(STATUS "${LIBRARY}: LOAD segments, NEEDED and imports as required")
