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
  "print the reverse-mapping DNS names of IP addresses and prefixes\n"
  "revptr turns IPv6 and IPv4 addresses given as arguments into the DNS\n"
  "names of their reverse-mapping (PTR) records, under IP6.ARPA and\n"
  "IN-ADDR.ARPA, one line per address. It reads only its arguments and\n"
  "refuses any text that is not strictly an address.\n"
  "revzone names the reverse zones that cover a prefix exactly, such as\n"
  "the four /32 zones of 2001:db8::/30, for writing zone files.\n"
  "revfile converts files of addresses line by line, keeping the rest of\n"
  "each line and naming every line that is not an address; revaddr turns\n"
  "reverse names and zone names back into addresses and prefixes;\n"
  "revrecords writes the PTR records of the zones that prefixes serve,\n"
  "classless (RFC 2317) ones included, from a hosts list, for a name\n"
  "server to include.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libaddrtext-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
string(CONCAT CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "strict IP address text parser (static library)\n"
  "addrtext turns the text form of an IPv4 or IPv6 address into its bytes\n"
  "in network order, strictly, without allocation and without state, and\n"
  "writes and reads reverse-mapping names and the reverse zones of\n"
  "prefixes, and writes addresses back as RFC 5952 text. This package\n"
  "holds its C and C++ header, the static library, a CMake package\n"
  "(addrtext::addrtext) and a pkg-config file.")
# What a program built against the archive links with.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libc6-dev | libc-dev")

# Reproducible packages: the same bytes from any build of the same sources,
# whatever its path, umask or time. Directories get the usual modes
# (install.cmake; files already do), and every time stamp in the archives is
# SOURCE_DATE_EPOCH: the caller's, or else the date of the changelog's latest
# entry.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT trailer MATCHES "([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9]+):([0-9]+):([0-9]+) ([-+])([0-9][0-9])([0-9][0-9])$")
  message(FATAL_ERROR "packaging/changelog: no date in its first trailer line: ${trailer}")
endif()
set(day ${CMAKE_MATCH_1})
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
set(year ${CMAKE_MATCH_3})
math(EXPR offset "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
math(EXPR seconds "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6} - ${offset}")
# Days since 1970-01-01 in the proleptic Gregorian calendar, counted from
# March so that the leap day comes last (the years here are all after 1970).
if(month LESS_EQUAL 2)
  math(EXPR year "${year} - 1")
  math(EXPR month "${month} + 9")
else()
  math(EXPR month "${month} - 3")
endif()
math(EXPR days "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400 + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468")
math(EXPR revptr_changelog_epoch "${days} * 86400 + ${seconds}")
set(CPACK_REVPTR_CHANGELOG_EPOCH ${revptr_changelog_epoch})

if(NOT CMAKE_VERSION VERSION_LESS 3.19)
  set(CPACK_REVPTR_AR ${CMAKE_AR})
  find_program(REVPTR_TAR NAMES gtar tar)
  find_program(REVPTR_GZIP gzip)
  set(CPACK_REVPTR_TAR ${REVPTR_TAR})
  set(CPACK_REVPTR_GZIP ${REVPTR_GZIP})
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_after.cmake)
endif()

# Settled when the packages are made, on the machine that makes them.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_time.cmake)

include(CPack)
cpack_add_component(command DISPLAY_NAME "revptr command")
cpack_add_component(development DISPLAY_NAME "addrtext library")
