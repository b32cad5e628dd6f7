# Installs the Python component into a scratch prefix and imports the package
# from there, away from the build tree, with Debian's python3.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK} --component python
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install of the python component failed")
endif()
set(ENV{PYTHONPATH} "${WORK}/${PACKAGE_DIR}")
execute_process(COMMAND ${PYTHON} -c
  "import zenqauv, pandas as pd; t = pd.Timestamp('2024-06-15T11:30:45Z'); e = zenqauv.solar_position(t, 45.0, 7.0)['apparent_elevation'].iloc[0]; assert zenqauv.__file__.startswith('${WORK}'), zenqauv.__file__; assert abs(e - 68.340793) < 5e-7, e"
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed package does not import and run")
endif()
