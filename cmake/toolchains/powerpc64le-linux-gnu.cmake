# 64-bit little-endian POWER Linux (g++-powerpc64le-linux-gnu), run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(REVPTR_CROSS_TRIPLE powerpc64le-linux-gnu)
set(REVPTR_CROSS_EMULATOR qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
