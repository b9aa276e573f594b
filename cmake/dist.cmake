# The source release, revptr-VERSION.tar.gz: the tree under one
# revptr-VERSION/ directory, made the same way whatever the clock, the path
# and the umask, so that a second run gives the same bytes.
#
#   cmake --build build --target dist
#
# Included by the project, this file makes the dist target; run by that
# target (cmake -P), it makes the tarball. The files are git's tracked ones
# where the tree is a git checkout, and otherwise every file of the tree but
# build directories, VCS and editor files (as in a release unpacked again).
# Times are SOURCE_DATE_EPOCH, or else the date of packaging/changelog's
# latest entry, as for the packages; owners are 0; directories and programs
# get 0755, other files 0644. It needs GNU tar and gzip.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  find_package(Git QUIET)
  set(dist_name revptr-${PROJECT_VERSION})
  add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DNAME=${dist_name}
            -DOUTPUT=${PROJECT_BINARY_DIR}/${dist_name}.tar.gz -DEPOCH=${revptr_changelog_epoch}
            -DTAR=${REVPTR_TAR} -DGZIP=${REVPTR_GZIP} -DGIT=${GIT_EXECUTABLE}
            -P ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Making ${dist_name}.tar.gz"
    VERBATIM)
  return()
endif()

cmake_policy(VERSION 3.16)
if(NOT TAR OR NOT GZIP)
  message(FATAL_ERROR "dist needs GNU tar and gzip")
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(EPOCH $ENV{SOURCE_DATE_EPOCH})
endif()

# The files, relative to the tree, in byte order.
if(GIT AND EXISTS ${SOURCE_DIR}/.git)
  # One name a line (none of the tree's holds a line feed or a ";").
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} ls-files
                  OUTPUT_VARIABLE listed RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "git ls-files failed in ${SOURCE_DIR}")
  endif()
  string(REPLACE "\n" ";" files "${listed}")
else()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
  list(FILTER files EXCLUDE REGEX "^(build[^/]*|\\.git|out|python/build|python/[^/]*\\.egg-info)/")
  list(FILTER files EXCLUDE REGEX "(^|/)(__pycache__/|\\.#|#[^/]*#$)|(~|\\.sw[op]|\\.pyc|\\.orig|\\.rej)$")
endif()
list(FILTER files EXCLUDE REGEX "^$")
list(SORT files)

# Every directory above a file, once, so that each has an entry of its own.
set(directories "")
foreach(file IN LISTS files)
  get_filename_component(directory ${file} DIRECTORY)
  while(directory)
    list(APPEND directories ${directory})
    get_filename_component(directory ${directory} DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES directories)
set(entries ${directories} ${files})
list(SORT entries)

# Each entry as ./PATH below ".", the top, which the tarball names NAME.
list(TRANSFORM entries PREPEND ./)
include(${CMAKE_CURRENT_LIST_DIR}/reproducible_tar.cmake)
reproducible_tar(${OUTPUT} ${SOURCE_DIR} ".;${entries}" ${EPOCH} ${TAR} ${GZIP} TOP ${NAME})
message(STATUS "Made ${OUTPUT}")
