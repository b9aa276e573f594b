# 32-bit x86 Linux (g++-i686-linux-gnu). Static binaries run directly on an
# x86-64 host whose kernel runs 32-bit programs; where it does not (Exec
# format error), -DREVPTR_CROSS_EMULATOR=qemu-i386 runs them.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(REVPTR_CROSS_TRIPLE i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
