# The Python package needs the analysis library only: configured without the
# command, it builds, links neither CLI11 nor cairo, and imports.
# Given: SOURCE, WORK, PYTHON.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DZENQAUV_BUILD_TOOLS=OFF -DZENQAUV_BUILD_TESTS=OFF -DZENQAUV_BUILD_BENCHMARKS=OFF
    -DZENQAUV_BUILD_PYTHON=ON -DPython3_EXECUTABLE=${PYTHON}
  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configure failed:\n${out}")
endif()
file(READ ${WORK}/CMakeCache.txt cache)
if(cache MATCHES "CLI11_DIR:PATH=/" OR cache MATCHES "CAIRO_FOUND:INTERNAL=1")
  message(FATAL_ERROR "the configure without the command looked for CLI11 or cairo")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target zenqauv_python zenqauv_python_sources
    --parallel 2
  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the Python module did not build without the command:\n${out}")
endif()
file(GLOB module ${WORK}/python/zenqauv/_core*.so)
execute_process(COMMAND readelf -d ${module} OUTPUT_VARIABLE dynamic)
if(dynamic MATCHES "cairo")
  message(FATAL_ERROR "the Python module links cairo:\n${dynamic}")
endif()
set(ENV{PYTHONPATH} ${WORK}/python)
execute_process(COMMAND ${PYTHON} -c "import zenqauv; print(zenqauv.__version__)"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the module does not import:\n${out}")
endif()
message(STATUS "the Python package built alone: ${out}")
