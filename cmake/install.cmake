# cmake --install: the command, its man page, and the addrtext library with a
# CMake package, so that another project can find_package(addrtext) and link
# addrtext::addrtext.
include(CMakePackageConfigHelpers)

install(TARGETS revptr RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/revptr.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/addrtext)
install(TARGETS addrtext EXPORT addrtextTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT addrtextTargets NAMESPACE addrtext:: DESTINATION ${config_dir})
configure_package_config_file(cmake/addrtextConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/addrtextConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/addrtextConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/addrtextConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/addrtextConfigVersion.cmake
        DESTINATION ${config_dir})
