# 64-bit big-endian IBM Z Linux (g++-s390x-linux-gnu), run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(REVPTR_CROSS_TRIPLE s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)  # -D may name another, with its arguments
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x)
endif()
