# cmake --install and the packages: the commands with their man pages
# (component "command"), and the addrtext library with its header, its man page, a CMake
# package and a pkg-config file (component "development").
#
# Each of this project's own .debs carries a copyright file and a changelog,
# as Debian's packages do; a distribution's packaging makes those itself, so
# they are installed only for a component (as CPack installs), never by a
# plain `cmake --install` or `make install`.
include(CMakePackageConfigHelpers)

# Directories the install makes get 0755 whatever the umask, as its files
# get their usual modes; the install rules below take this as they are made.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(doc_command ${CMAKE_INSTALL_DATAROOTDIR}/doc/revptr)
set(doc_development ${CMAKE_INSTALL_DATAROOTDIR}/doc/libaddrtext-dev)

# The man pages and the changelog are installed compressed, as gzip -9n makes
# them: no name or time stamp inside, so that a rebuild gives the same bytes.
find_program(GZIP gzip)
set(command_page ${PROJECT_SOURCE_DIR}/docs/revptr.1)
set(zone_page ${PROJECT_SOURCE_DIR}/docs/revzone.1)
set(file_page ${PROJECT_SOURCE_DIR}/docs/revfile.1)
set(names_page ${PROJECT_SOURCE_DIR}/docs/revaddr.1)
set(records_page ${PROJECT_SOURCE_DIR}/docs/revrecords.1)
set(library_page ${PROJECT_SOURCE_DIR}/docs/addrtext.3)
set(changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
if(GZIP)
  foreach(source IN ITEMS command_page zone_page file_page names_page records_page library_page changelog)
    get_filename_component(name ${${source}} NAME)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${name}.gz
      COMMAND ${GZIP} -9n -c ${${source}} > ${PROJECT_BINARY_DIR}/${name}.gz
      DEPENDS ${${source}} VERBATIM)
    set(${source} ${PROJECT_BINARY_DIR}/${name}.gz)
  endforeach()
  add_custom_target(compressed_docs ALL DEPENDS ${command_page} ${zone_page} ${file_page} ${names_page}
                    ${records_page} ${library_page} ${changelog})
endif()

if(REVPTR_COMMAND)
  install(TARGETS revptr revzone revfile revaddr RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT command)
  install(FILES ${command_page} ${zone_page} ${file_page} ${names_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT command)
  if(TARGET revrecords)
    install(TARGETS revrecords RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT command)
    install(FILES ${records_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT command)
  endif()
  install(FILES packaging/copyright ${changelog} DESTINATION ${doc_command} COMPONENT command EXCLUDE_FROM_ALL)
endif()

target_include_directories(addrtext PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/addrtext)
install(TARGETS addrtext EXPORT addrtextTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(FILES ${library_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT development)
install(EXPORT addrtextTargets NAMESPACE addrtext:: DESTINATION ${config_dir} COMPONENT development)
configure_package_config_file(cmake/addrtextConfig.cmake.in
  ${PROJECT_BINARY_DIR}/addrtextConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/addrtextConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/addrtextConfig.cmake ${PROJECT_BINARY_DIR}/addrtextConfigVersion.cmake
        DESTINATION ${config_dir} COMPONENT development)

# The pkg-config file names its prefix as an absolute path, as such files
# conventionally do, so that pkg-config can leave out the system's own
# directories. The path is the prefix of the install being made: the
# configured CMAKE_INSTALL_PREFIX, or what `cmake --install --prefix` gives
# (a package's staging directory, DESTDIR, is not part of it). CPack makes
# the tarball's tree under a staging prefix that is no one's final prefix;
# a tarball may be unpacked anywhere, so its file finds the prefix from
# where it lies.
set(pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH pkgconfig_to_prefix /prefix/${pkgconfig_dir} /prefix)
string(REGEX REPLACE "/$" "" pkgconfig_to_prefix "${pkgconfig_to_prefix}")
set(pc_file ${PROJECT_BINARY_DIR}/pkgconfig/addrtext.pc)
install(CODE "
  set(PROJECT_VERSION [[${PROJECT_VERSION}]])
  set(CMAKE_INSTALL_LIBDIR [[${CMAKE_INSTALL_LIBDIR}]])
  set(CMAKE_INSTALL_INCLUDEDIR [[${CMAKE_INSTALL_INCLUDEDIR}]])
  set(pc_prefix \"\${CMAKE_INSTALL_PREFIX}\")
  if(pc_prefix MATCHES \"/_CPack_Packages/.*/TGZ/\")
    set(pc_prefix [[\${pcfiledir}/${pkgconfig_to_prefix}]])
  endif()
  configure_file([[${PROJECT_SOURCE_DIR}/cmake/addrtext.pc.in]] [[${pc_file}]] @ONLY)
" COMPONENT development)
install(FILES ${pc_file} DESTINATION ${pkgconfig_dir} COMPONENT development)
install(FILES packaging/copyright ${changelog} DESTINATION ${doc_development} COMPONENT development
        EXCLUDE_FROM_ALL)
