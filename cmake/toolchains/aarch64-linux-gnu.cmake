# 64-bit ARM Linux (g++-aarch64-linux-gnu), run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(REVPTR_CROSS_TRIPLE aarch64-linux-gnu)
set(REVPTR_CROSS_EMULATOR qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
