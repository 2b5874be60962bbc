# mipsel: Debian's g++-mipsel-linux-gnu, under qemu-mipsel.
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(CONTO_TRIPLET mipsel-linux-gnu)
set(CONTO_QEMU qemu-mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
