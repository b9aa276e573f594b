# Read by cpack for each generator.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_REVPTR_CHANGELOG_EPOCH})
endif()
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
if(CPACK_GENERATOR STREQUAL "DEB")
  # Each package's description has its own synopsis as its first line; CPack
  # would put the project's one summary before both.
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
  # The command's Depends come from dpkg-shlibdeps where it is installed, and
  # otherwise from the one library it links: the C library, at the version
  # that gave the symbols it uses (__libc_start_main@GLIBC_2.34). Either way
  # the field is filled.
  find_program(REVPTR_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(REVPTR_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_COMMAND_PACKAGE_SHLIBDEPS ON)
  else()
    message(STATUS "dpkg-shlibdeps is not installed: revptr depends on libc6 (>= 2.34)")
    set(CPACK_DEBIAN_COMMAND_PACKAGE_DEPENDS "libc6 (>= 2.34)")
  endif()
endif()
