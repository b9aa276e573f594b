# 32-bit ARM Linux, hard float (g++-arm-linux-gnueabihf), run under qemu-user.
# Plain char is unsigned there.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(REVPTR_CROSS_TRIPLE arm-linux-gnueabihf)
set(REVPTR_CROSS_EMULATOR qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
