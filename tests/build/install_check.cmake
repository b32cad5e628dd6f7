# Installs the build into a scratch prefix, then builds and runs a separate
# project against it twice: through find_package(zenqauv) and through
# pkg-config.
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
# The components an integrator installs (the Python package has its own test).
foreach(component runtime development command)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} --component ${component}
    RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install of the ${component} component failed")
  endif()
endforeach()
# The installed command runs as it is, with no library path set: it carries
# the run path it needs.
if(EXISTS ${prefix}/bin/zenqauv)
  set(ENV{LD_LIBRARY_PATH} "")
  execute_process(COMMAND ${prefix}/bin/zenqauv --help RESULT_VARIABLE rc OUTPUT_VARIABLE help
    ERROR_VARIABLE why)
  if(NOT rc EQUAL 0 OR NOT help MATCHES "replay")
    message(FATAL_ERROR "installed zenqauv --help failed (${rc}): ${why}")
  endif()
elseif(EXPECT_COMMAND)
  message(FATAL_ERROR "the command was not installed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/consumer -DCMAKE_PREFIX_PATH=${prefix}
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "find_package(zenqauv) failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/consumer RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "consumer build failed")
endif()
set(ENV{LD_LIBRARY_PATH} "${prefix}/lib:${LIBLOG_DIR}")
execute_process(COMMAND ${WORK}/consumer/consumer RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "consumer (find_package) returned ${rc}")
endif()
set(ENV{PKG_CONFIG_PATH} "${prefix}/lib/pkgconfig")
execute_process(COMMAND pkg-config --cflags --libs zenqauv OUTPUT_VARIABLE flags RESULT_VARIABLE rc
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config zenqauv failed")
endif()
separate_arguments(flags)
execute_process(COMMAND cc ${SOURCE}/consumer.c ${flags} -o ${WORK}/consumer-pc RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "consumer build with pkg-config flags failed")
endif()
execute_process(COMMAND ${WORK}/consumer-pc RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "consumer (pkg-config) returned ${rc}")
endif()
