# Warnings for the project's own targets.
function(revptr_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${REVPTR_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                           $<$<BOOL:${REVPTR_WERROR}>:-Werror>)
  endif()
endfunction()
