# cmake --install and the packages: the command with its man page (component
# "command"), and the addrtext library with its header, a CMake package and
# a pkg-config file (component "development"). Each half carries its own
# copyright and changelog, as Debian's packages do.
include(CMakePackageConfigHelpers)

set(doc_command ${CMAKE_INSTALL_DATAROOTDIR}/doc/revptr)
set(doc_development ${CMAKE_INSTALL_DATAROOTDIR}/doc/libaddrtext-dev)

# The man page and the changelog are installed compressed, as gzip -9n makes
# them: no name or time stamp inside, so that a rebuild gives the same bytes.
find_program(GZIP gzip)
set(man_page ${PROJECT_SOURCE_DIR}/docs/revptr.1)
set(changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
if(GZIP)
  foreach(source IN ITEMS man_page changelog)
    get_filename_component(name ${${source}} NAME)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${name}.gz
      COMMAND ${GZIP} -9n -c ${${source}} > ${PROJECT_BINARY_DIR}/${name}.gz
      DEPENDS ${${source}} VERBATIM)
    set(${source} ${PROJECT_BINARY_DIR}/${name}.gz)
  endforeach()
  add_custom_target(compressed_docs ALL DEPENDS ${man_page} ${changelog})
endif()

if(REVPTR_COMMAND)
  install(TARGETS revptr RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT command)
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT command)
  install(FILES packaging/copyright ${changelog} DESTINATION ${doc_command} COMPONENT command)
endif()

target_include_directories(addrtext PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/addrtext)
install(TARGETS addrtext EXPORT addrtextTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(EXPORT addrtextTargets NAMESPACE addrtext:: DESTINATION ${config_dir} COMPONENT development)
configure_package_config_file(cmake/addrtextConfig.cmake.in
  ${PROJECT_BINARY_DIR}/addrtextConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/addrtextConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/addrtextConfig.cmake ${PROJECT_BINARY_DIR}/addrtextConfigVersion.cmake
        DESTINATION ${config_dir} COMPONENT development)

# pkg-config finds the prefix from where the file lies, so that one file
# serves every prefix, the packages' /usr included.
set(pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH pkgconfig_to_prefix /prefix/${pkgconfig_dir} /prefix)
string(REGEX REPLACE "/$" "" pkgconfig_to_prefix "${pkgconfig_to_prefix}")
configure_file(cmake/addrtext.pc.in ${PROJECT_BINARY_DIR}/addrtext.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/addrtext.pc DESTINATION ${pkgconfig_dir} COMPONENT development)
install(FILES packaging/copyright ${changelog} DESTINATION ${doc_development} COMPONENT development)
