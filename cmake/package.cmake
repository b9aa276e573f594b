# CPack: a .deb and a .tar.gz of what cmake --install puts in place.
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_PACKAGE_NAME revptr)
set(CPACK_PACKAGE_VENDOR "the revptr developers")
set(CPACK_PACKAGE_CONTACT "revptr developers <revptr@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "revptr turns IPv6 and IPv4 addresses given as arguments into the DNS\n"
  "names of their reverse-mapping records, under IP6.ARPA and IN-ADDR.ARPA.\n"
  "Its strict address text parser comes with it as the static library\n"
  "addrtext, with a CMake package.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
