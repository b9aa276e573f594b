# 32-bit big-endian PowerPC Linux (g++-powerpc-linux-gnu), run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR ppc)
set(REVPTR_CROSS_TRIPLE powerpc-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)  # -D may name another, with its arguments
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc)
endif()
