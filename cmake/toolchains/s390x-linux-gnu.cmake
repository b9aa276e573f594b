# 64-bit big-endian IBM Z Linux (g++-s390x-linux-gnu), run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(REVPTR_CROSS_TRIPLE s390x-linux-gnu)
set(REVPTR_CROSS_EMULATOR qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
