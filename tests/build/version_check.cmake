# One version: include/zenqauv/version.h, which the build reads for its
# project version. The command's --version
# and the Python package's __version__ are taken from it.
# Given: VERSION (the project's), COMMAND (the zenqauv command, or empty),
# PYTHON and PYTHONPATH (or empty).
cmake_minimum_required(VERSION 3.25)
if(COMMAND)
  execute_process(COMMAND ${COMMAND} --version OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^zenqauv ${VERSION} ")
    message(FATAL_ERROR "zenqauv --version says '${out}', the project is ${VERSION}")
  endif()
endif()
if(PYTHON)
  set(ENV{PYTHONPATH} ${PYTHONPATH})
  execute_process(COMMAND ${PYTHON} -c "import zenqauv; print(zenqauv.__version__)"
    OUTPUT_VARIABLE out OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL VERSION)
    message(FATAL_ERROR "zenqauv.__version__ is '${out}', the project is ${VERSION}")
  endif()
endif()
message(STATUS "the command and the Python package are version ${VERSION}")
