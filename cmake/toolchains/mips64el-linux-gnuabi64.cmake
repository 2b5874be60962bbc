# mips64el: Debian's g++-mips64el-linux-gnuabi64, under qemu-mips64el.
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(CONTO_TRIPLET mips64el-linux-gnuabi64)
set(CONTO_QEMU qemu-mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
