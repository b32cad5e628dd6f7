# The front-ends see the library through its public header (as
# "zenqauv/zenqauv.h") and its internal front-end headers only: every file
# under analysis/, report/, apps/ and python/ includes nothing under src/ but
# the engine's header (as "zenqauv_engine.h") and the astrometric one (as
# "zenqauv_astro.h": the Sun with delta-T, the lane width of the runs). And
# the layers point down: analysis/ includes no
# report/ or apps/ header, report/ no apps/ header, python/ no apps/ header
# and of report/ only the pages (no charts). No front-end calls the exported
# entry points that drive the library's own run state (initAlgorithm,
# uv_reset_state, runUVAlgorithm, uv_alg): a front-end owns its run state.
# Given: SOURCE_DIR.
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE internal RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h)
set(failures "")
foreach(layer analysis report apps python)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(f IN LISTS files)
    file(STRINGS ${f} calls REGEX "(initAlgorithm|uv_reset_state|runUVAlgorithm|uv_alg)[ \t]*\\(")
    foreach(line IN LISTS calls)
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${f})
      list(APPEND failures "${shown}: calls the library's own run state: ${line}")
    endforeach()
    file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" inc "${line}")
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${f})
      if(inc MATCHES "^src/" OR inc MATCHES "^(uv|common|sunpos|astro|platform)/")
        list(APPEND failures "${shown}: ${inc} is inside the library")
      elseif(inc IN_LIST internal AND NOT inc STREQUAL "engine/zenqauv_engine.h")
        list(APPEND failures "${shown}: ${inc} is inside the library")
      elseif("engine/${inc}" IN_LIST internal AND NOT inc MATCHES "^zenqauv_(engine|astro)\\.h$")
        list(APPEND failures "${shown}: ${inc} is not a front-end header of the library")
      endif()
      if(layer STREQUAL "analysis" AND inc MATCHES "^(report|apps)/")
        list(APPEND failures "${shown}: ${inc} is a layer above")
      elseif(layer STREQUAL "report" AND inc MATCHES "^apps/")
        list(APPEND failures "${shown}: ${inc} is a layer above")
      elseif(layer STREQUAL "python" AND (inc MATCHES "^apps/" OR
             (inc MATCHES "^report/" AND NOT inc MATCHES "^report/(acceptance|calibration_text|day_json|html_report|output_file|paired_replay|provenance|rows|scoring_text|tuning_file)\\.h$")))
        list(APPEND failures "${shown}: ${inc} is neither the analysis library nor a report page")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "includes across the layers:\n  ${text}")
endif()
message(STATUS "every front-end file includes the library through its public and front-end headers")
