# Warnings for the project's own targets, and link options for its programs.
function(revptr_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${REVPTR_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                           $<$<BOOL:${REVPTR_WERROR}>:-Werror>)
  endif()
endfunction()

include(CheckLinkerFlag)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
# The command uses only the C part of the standard library; where the linker
# can drop the C++ runtime it does not use, start-up is several times cheaper.
check_linker_flag(CXX "LINKER:--as-needed" REVPTR_HAVE_AS_NEEDED)
# Full RELRO: the relocations are all done at start-up, then made read-only.
check_linker_flag(CXX "LINKER:-z,relro,-z,now" REVPTR_HAVE_FULL_RELRO)

function(revptr_program target)
  revptr_warnings(${target})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(REVPTR_HAVE_AS_NEEDED)
    target_link_options(${target} PRIVATE "LINKER:--as-needed")
  endif()
  if(REVPTR_HAVE_FULL_RELRO)
    target_link_options(${target} PRIVATE "LINKER:-z,relro,-z,now")
  endif()
endfunction()
