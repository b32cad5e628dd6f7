# Android logging. On Android the platform's liblog provides __android_log_print.
# On Linux hosts Debian's android-liblog-dev provides the same interface (header
# under /usr/include/android, library under /usr/lib/<triplet>/android). Only
# where neither exists does the library fall back to its own small writer with
# the same contract (one line on stderr).
if(ANDROID)
  find_library(ZENQAUV_LIBLOG log REQUIRED)
  set(ZENQAUV_LOG_INCLUDE "")
else()
  find_path(ZENQAUV_LOG_INCLUDE android/log.h PATHS /usr/include/android NO_DEFAULT_PATH)
  find_library(ZENQAUV_LIBLOG NAMES log
    PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/android NO_DEFAULT_PATH)
endif()

add_library(zenqauv_log INTERFACE)
if(ZENQAUV_LIBLOG AND (ANDROID OR ZENQAUV_LOG_INCLUDE))
  message(STATUS "zenqauv: logging through ${ZENQAUV_LIBLOG}")
  target_compile_definitions(zenqauv_log INTERFACE ZENQAUV_HAVE_LIBLOG=1)
  if(ZENQAUV_LOG_INCLUDE)
    target_include_directories(zenqauv_log SYSTEM INTERFACE ${ZENQAUV_LOG_INCLUDE})
  endif()
  target_link_libraries(zenqauv_log INTERFACE ${ZENQAUV_LIBLOG})
  get_filename_component(ZENQAUV_LIBLOG_DIR ${ZENQAUV_LIBLOG} DIRECTORY)
else()
  message(STATUS "zenqauv: no liblog found, logging through the built-in stderr writer")
  set(ZENQAUV_LIBLOG_DIR "")
endif()
