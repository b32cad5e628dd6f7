# The run path check on a fixture: programs and a shared object linked with
# good and bad run paths; the check must reject exactly the bad ones.
# Given: CC (the build's C compiler), READELF, WORK, CHECK (runpath_check.cmake).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/src)
file(WRITE ${WORK}/src/main.c "int main(void) { return 0; }\n")
file(WRITE ${WORK}/src/lib.c "int zenqauv_fixture(void) { return 1; }\n")
# name | source | compiler arguments, one to a field
set(cases
  "good-none|main.c"
  "good-absolute|main.c|-Wl,-rpath,/usr/lib"
  "good-origin|main.c|-Wl,-rpath,$ORIGIN/../lib:$ORIGIN"
  "good-origin-braces|main.c|-Wl,-rpath,\${ORIGIN}/lib"
  "bad-trailing-colon|main.c|-Wl,-rpath,/usr/lib:"
  "bad-leading-colon|main.c|-Wl,-rpath,:/usr/lib"
  "bad-dot|main.c|-Wl,-rpath,."
  "bad-relative|main.c|-Wl,-rpath,/usr/lib:lib/android"
  "bad-old-rpath|main.c|-Wl,--disable-new-dtags,-rpath,/a::/b"
  "bad-library.so|lib.c|-shared|-fPIC|-Wl,-rpath,./lib")
set(expected "")
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" row "${row}")
  list(POP_FRONT row name source)
  execute_process(COMMAND ${CC} ${WORK}/src/${source} ${row} -o ${WORK}/${name}
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot build ${name}: ${err}")
  endif()
  if(name MATCHES "^bad-")
    list(APPEND expected ${name})
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK}/src)
execute_process(COMMAND ${CMAKE_COMMAND} -DREADELF=${READELF} -DDIR=${WORK}
  "-DEXPECT_BAD=${expected}" -P ${CHECK} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the check did not reject exactly the bad run paths")
endif()
