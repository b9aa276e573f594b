# Warnings for the project's own targets, and link options for its programs.
function(revptr_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${REVPTR_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                           $<$<BOOL:${REVPTR_WERROR}>:-Werror>)
  endif()
endfunction()

# The command uses only the C part of the standard library; where the linker
# can drop the C++ runtime it does not use, start-up is several times cheaper.
include(CheckLinkerFlag)
check_linker_flag(CXX "LINKER:--as-needed" REVPTR_HAVE_AS_NEEDED)
function(revptr_program target)
  revptr_warnings(${target})
  if(REVPTR_HAVE_AS_NEEDED)
    target_link_options(${target} PRIVATE "LINKER:--as-needed")
  endif()
endfunction()
