# Install the shared library, its header, a CMake package (find_package(zenqauv)
# gives the imported target zenqauv::zenqauv) and a pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS zenqauv EXPORT zenqauvTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/zenqauv/zenqauv.h
  ${PROJECT_SOURCE_DIR}/include/zenqauv/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zenqauv)

set(ZENQAUV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zenqauv)
install(EXPORT zenqauvTargets NAMESPACE zenqauv:: DESTINATION ${ZENQAUV_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zenqauvConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zenqauvConfig.cmake INSTALL_DESTINATION ${ZENQAUV_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zenqauvConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zenqauvConfig.cmake
  ${PROJECT_BINARY_DIR}/zenqauvConfigVersion.cmake DESTINATION ${ZENQAUV_CMAKE_DIR})

# The pkg-config file finds the prefix from its own place, so an installed
# tree can be moved (or installed with --prefix) and still be used.
file(RELATIVE_PATH ZENQAUV_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" ZENQAUV_PC_TO_PREFIX "${ZENQAUV_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/zenqauv.pc.in ${PROJECT_BINARY_DIR}/zenqauv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zenqauv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
