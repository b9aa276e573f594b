# reproducible_tar(OUTPUT DIRECTORY ENTRIES EPOCH TAR GZIP [TOP NAME])
#
# Writes OUTPUT, a .tar.gz of the ENTRIES (a list of paths below DIRECTORY,
# directories among them, each archived alone) in the order given, as the
# same inputs always give it: GNU tar's own format, owners 0, every time
# EPOCH, directories and programs 0755 and other files 0644 whatever the
# umask, and gzip without a name or time. With TOP, the entries are given
# as ./PATH, and "." and every "./" are archived as NAME.
function(reproducible_tar output directory entries epoch tar gzip)
  set(list_file ${output}.entries)
  string(REPLACE ";" "\n" lines "${entries}")
  file(WRITE ${list_file} "${lines}\n")
  set(transform)
  if(ARGC GREATER 7 AND ARGV6 STREQUAL "TOP")
    set(transform --transform=s,^\\.,${ARGV7},S)
  endif()
  execute_process(
    COMMAND ${tar} --create --file=${output}.tar --directory=${directory} --no-recursion --verbatim-files-from
            --files-from=${list_file} ${transform} --format=gnu --owner=0 --group=0 --numeric-owner
            --mtime=@${epoch} --mode=u=rwX,go=rX
    RESULT_VARIABLE failed)
  if(NOT failed)
    execute_process(COMMAND ${gzip} -9 -n -f ${output}.tar RESULT_VARIABLE failed)
  endif()
  file(REMOVE ${list_file} ${output}.tar)
  if(failed)
    message(FATAL_ERROR "could not make ${output} with ${tar} and ${gzip}")
  endif()
  file(RENAME ${output}.tar.gz ${output})
endfunction()
