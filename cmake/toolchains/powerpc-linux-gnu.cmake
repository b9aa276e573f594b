# 32-bit big-endian PowerPC Linux (g++-powerpc-linux-gnu), run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR ppc)
set(REVPTR_CROSS_TRIPLE powerpc-linux-gnu)
set(REVPTR_CROSS_EMULATOR qemu-ppc)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
