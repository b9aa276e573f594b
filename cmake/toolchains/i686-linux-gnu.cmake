# 32-bit x86 Linux (g++-i686-linux-gnu). Static binaries run directly on an
# x86-64 host.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(REVPTR_CROSS_TRIPLE i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
