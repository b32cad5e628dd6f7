# Install the shared library, its header, a CMake package (find_package(zenqauv)
# gives the imported target zenqauv::zenqauv) and a pkg-config file.
include(CMakePackageConfigHelpers)

# Components: runtime (the shared library), development (header, CMake
# package, pkg-config file, the library's name link), command (the zenqauv
# command) and python (the Python package).
install(TARGETS zenqauv EXPORT zenqauvTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/zenqauv/zenqauv.h
  ${PROJECT_SOURCE_DIR}/include/zenqauv/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zenqauv COMPONENT development)

set(ZENQAUV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zenqauv)
install(EXPORT zenqauvTargets NAMESPACE zenqauv:: DESTINATION ${ZENQAUV_CMAKE_DIR}
  COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zenqauvConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zenqauvConfig.cmake INSTALL_DESTINATION ${ZENQAUV_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zenqauvConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zenqauvConfig.cmake
  ${PROJECT_BINARY_DIR}/zenqauvConfigVersion.cmake DESTINATION ${ZENQAUV_CMAKE_DIR}
  COMPONENT development)

# The pkg-config file finds the prefix from its own place, so an installed
# tree can be moved (or installed with --prefix) and still be used.
file(RELATIVE_PATH ZENQAUV_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" ZENQAUV_PC_TO_PREFIX "${ZENQAUV_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/zenqauv.pc.in ${PROJECT_BINARY_DIR}/zenqauv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zenqauv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)
