# Loaded after every project() of a library-only configure: a look-up of
# anything but liblog (the only library the shipped library links besides
# libc and libm) stops the configure.
include_guard(GLOBAL)
function(find_package name)
  message(FATAL_ERROR "the library alone looked for the package ${name}")
endfunction()
foreach(command find_library find_path find_program find_file)
  cmake_language(EVAL CODE "
    macro(${command} var)
      if(NOT \"\${ARGN}\" MATCHES \"(^|;)(log|android/log.h)(;|$)\")
        message(FATAL_ERROR \"the library alone ran ${command}(\${var} \${ARGN})\")
      endif()
      _${command}(\${var} \${ARGN})
    endmacro()")
endforeach()
