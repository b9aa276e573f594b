# CPack: two .debs to Debian's conventions, revptr (the command) and
# libaddrtext-dev (the library for developers), and one .tar.gz of both.
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_PACKAGE_NAME revptr)
set(CPACK_PACKAGE_VENDOR "the revptr developers")
set(CPACK_PACKAGE_CONTACT "revptr developers <revptr@example.org>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_STRIP_FILES ON)

# The tarball holds both halves in one tree (cmake/package_time.cmake); each
# .deb holds one. Both install by component, so that each has the copyright
# and changelog files.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # <package>_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SOURCE revptr)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_COMMAND_PACKAGE_NAME revptr)
set(CPACK_DEBIAN_COMMAND_PACKAGE_SECTION net)
# The first line of each description is the package's synopsis.
string(CONCAT CPACK_DEBIAN_COMMAND_DESCRIPTION
  "print the reverse-mapping DNS names of IP addresses\n"
  "revptr turns IPv6 and IPv4 addresses given as arguments into the DNS\n"
  "names of their reverse-mapping (PTR) records, under IP6.ARPA and\n"
  "IN-ADDR.ARPA, one line per address. It reads only its arguments and\n"
  "refuses any text that is not strictly an address.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libaddrtext-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
string(CONCAT CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "strict IP address text parser (static library)\n"
  "addrtext turns the text form of an IPv4 or IPv6 address into its bytes\n"
  "in network order, strictly, without allocation and without state. This\n"
  "package holds its C and C++ header, the static library, a CMake package\n"
  "(addrtext::addrtext) and a pkg-config file.")
# What a program built against the archive links with.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libc6-dev | libc-dev")

# Settled when the packages are made, on the machine that makes them.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_time.cmake)

include(CPack)
cpack_add_component(command DISPLAY_NAME "revptr command")
cpack_add_component(development DISPLAY_NAME "addrtext library")
