# Warnings and hardening for the project's own targets, and link options for
# its programs.
#
# Built on its own with no flags of the user's own, the project is hardened
# as Debian's packages are (dpkg-buildflags with hardening=+all): a stack
# protector, _FORTIFY_SOURCE=2 where there is optimisation, PIE, and full
# RELRO. Each comes where the compiler or linker takes it. Flags of the
# user's own (CXXFLAGS and LDFLAGS at the first configure, or
# CMAKE_CXX_FLAGS and CMAKE_EXE_LINKER_FLAGS) replace the project's choice:
# a distribution's own flags win. The checks run only at the top level, so
# that no result lands in a parent project's cache.
set(revptr_harden_compile OFF)
set(revptr_harden_link OFF)
if(REVPTR_TOP_LEVEL)
  include(CheckCXXCompilerFlag)
  include(CheckLinkerFlag)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  # The command uses only the C part of the standard library; where the
  # linker can drop the C++ runtime it does not use, start-up is several
  # times cheaper.
  check_linker_flag(CXX "LINKER:--as-needed" REVPTR_HAVE_AS_NEEDED)
endif()
if(REVPTR_TOP_LEVEL AND NOT MSVC AND NOT WIN32 AND NOT REVPTR_SANITIZE)
  if("${CMAKE_CXX_FLAGS}" STREQUAL "")
    check_cxx_compiler_flag(-fstack-protector-strong REVPTR_HAVE_STACK_PROTECTOR)
    set(revptr_harden_compile ${REVPTR_HAVE_STACK_PROTECTOR})
  endif()
  if("${CMAKE_EXE_LINKER_FLAGS}" STREQUAL "")
    # Full RELRO: the relocations are all done at start-up, then made read-only.
    check_linker_flag(CXX "LINKER:-z,relro,-z,now" REVPTR_HAVE_FULL_RELRO)
    set(revptr_harden_link ${REVPTR_HAVE_FULL_RELRO})
  endif()
endif()

function(revptr_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${REVPTR_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                           $<$<BOOL:${REVPTR_WERROR}>:-Werror>)
  endif()
  if(revptr_harden_compile)
    # _FORTIFY_SOURCE needs optimisation, which Debug builds lack.
    target_compile_options(${target} PRIVATE -fstack-protector-strong
                           $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
endfunction()

function(revptr_program target)
  revptr_warnings(${target})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(REVPTR_HAVE_AS_NEEDED)
    target_link_options(${target} PRIVATE "LINKER:--as-needed")
  endif()
  if(revptr_harden_link)
    target_link_options(${target} PRIVATE "LINKER:-z,relro,-z,now")
  endif()
endfunction()
