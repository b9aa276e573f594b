# Run by cpack once the packages are made.
#
# CPack gives the members of a .deb
# (an ar archive) the modes its temporary files got from the umask; they are
# written again here with ar's deterministic mode: mode 0644, owner 0 and
# time 0 for every member, as the same sources then always give.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "[.]deb$")
    continue()
  endif()
  set(members ${package}.members)
  file(REMOVE_RECURSE ${members})
  file(MAKE_DIRECTORY ${members})
  execute_process(COMMAND ${CPACK_REVPTR_AR} x ${package} WORKING_DIRECTORY ${members} RESULT_VARIABLE failed)
  if(NOT failed)
    file(REMOVE ${package})
    file(GLOB data RELATIVE ${members} ${members}/data.tar.*)
    file(GLOB control RELATIVE ${members} ${members}/control.tar.*)
    execute_process(COMMAND ${CPACK_REVPTR_AR} rcD ${package} debian-binary ${control} ${data}
                    WORKING_DIRECTORY ${members} RESULT_VARIABLE failed)
  endif()
  file(REMOVE_RECURSE ${members})
  if(failed)
    message(FATAL_ERROR "could not write ${package} again with ${CPACK_REVPTR_AR}")
  endif()
endforeach()

# CPack's .tar.gz of all components has no entry for its top-level
# directory, and one for each directory per component that holds it (share/
# twice). It is written again from its own tree, each entry once, the top
# included, as reproducible_tar makes archives.
include(${CMAKE_CURRENT_LIST_DIR}/reproducible_tar.cmake)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "[.]tar[.]gz$" OR NOT CPACK_REVPTR_TAR OR NOT CPACK_REVPTR_GZIP)
    continue()
  endif()
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree})
  execute_process(COMMAND ${CPACK_REVPTR_TAR} -xzf ${package} -C ${tree} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not unpack ${package}")
  endif()
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
  list(SORT entries)
  file(REMOVE ${package})
  reproducible_tar(${package} ${tree} "${entries}" $ENV{SOURCE_DATE_EPOCH} ${CPACK_REVPTR_TAR} ${CPACK_REVPTR_GZIP})
  file(REMOVE_RECURSE ${tree})
endforeach()
