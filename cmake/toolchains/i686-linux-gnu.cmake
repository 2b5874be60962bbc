# i386 with its x87 unit: Debian's g++-i686-linux-gnu, under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CONTO_TRIPLET i686-linux-gnu)
set(CONTO_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
