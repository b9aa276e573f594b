# Shared by the cross toolchain files: Debian's cross compiler for
# REVPTR_CROSS_TRIPLE, its target root, and static linking, so that the
# binaries need no target libraries at run time.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${REVPTR_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${REVPTR_CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${REVPTR_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# The emulator that runs the target's programs, REVPTR_CROSS_EMULATOR, unless
# -DCMAKE_CROSSCOMPILING_EMULATOR names another, with its arguments.
if(REVPTR_CROSS_EMULATOR AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${REVPTR_CROSS_EMULATOR})
endif()
